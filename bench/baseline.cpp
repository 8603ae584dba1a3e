// The yardstick for the whole-process benchmarks: the least a program can do
// that reads a file of pairs twice without keeping them. It reads the file in
// 64 KiB blocks, parses each pair with strtof, gathers the extents in the
// first pass and, in the second, maps every pair onto a 640 x 480 grid and
// sums the pixel coordinates, printing the sums so that nothing is optimised
// away.
//
//   baseline FILE
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t blockSize = 64 * 1024;

struct Pair {
  float x, y;
};

// Calls `onPair` for every line of the file that starts with two numbers.
// Lines end with CR, LF or CR LF; the line end is overwritten with a NUL so
// that strtof cannot run on into the next line.
template <typename OnPair>
bool forEachPair(const char* path, OnPair&& onPair) {
  const int fd = open(path, O_RDONLY);
  if (fd < 0) return false;
  std::vector<char> buffer(blockSize * 2 + 1);
  std::size_t held = 0;  // bytes of an unfinished line carried over
  bool ok = true;
  for (;;) {
    const ssize_t got = read(fd, buffer.data() + held, blockSize);
    if (got < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    const std::size_t end = held + static_cast<std::size_t>(got);
    const bool last = got == 0;
    if (last) buffer[end] = '\n';  // the final line may have no line end
    char* line = buffer.data();
    char* const limit = buffer.data() + end + (last ? 1 : 0);
    for (;;) {
      char* stop = line;
      while (stop < limit && *stop != '\r' && *stop != '\n') ++stop;
      if (stop == limit) break;
      const bool cr = *stop == '\r';
      *stop = '\0';
      char* after = nullptr;
      const float x = std::strtof(line, &after);
      if (after != line) {
        char* afterY = nullptr;
        const float y = std::strtof(after, &afterY);
        if (afterY != after) onPair(Pair{x, y});
      }
      line = stop + 1;
      if (cr && line < limit && *line == '\n') ++line;  // the LF of a CR LF
    }
    held = static_cast<std::size_t>(limit - line);
    if (last) break;
    std::memmove(buffer.data(), line, held);
    if (held > blockSize) {  // a line longer than a block: not a data file
      ok = false;
      break;
    }
  }
  close(fd);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: baseline FILE\n", stderr);
    return 2;
  }
  float xMin = 3.4e38f, xMax = -3.4e38f, yMin = 3.4e38f, yMax = -3.4e38f;
  std::uint64_t pairs = 0;
  const bool firstOk = forEachPair(argv[1], [&](Pair p) {
    xMin = std::min(xMin, p.x);
    xMax = std::max(xMax, p.x);
    yMin = std::min(yMin, p.y);
    yMax = std::max(yMax, p.y);
    ++pairs;
  });
  if (!firstOk) {
    std::fprintf(stderr, "baseline: cannot read %s\n", argv[1]);
    return 1;
  }
  const float xScale = xMax > xMin ? 639.0f / (xMax - xMin) : 1.0f;
  const float yScale = yMax > yMin ? 479.0f / (yMax - yMin) : 1.0f;
  std::uint64_t sumX = 0, sumY = 0;
  const bool secondOk = forEachPair(argv[1], [&](Pair p) {
    sumX += static_cast<std::uint64_t>(std::lround((p.x - xMin) * xScale));
    sumY += static_cast<std::uint64_t>(std::lround(479.0f - (p.y - yMin) * yScale));
  });
  if (!secondOk) {
    std::fprintf(stderr, "baseline: cannot read %s\n", argv[1]);
    return 1;
  }
  std::printf("%llu pairs, x %g..%g, y %g..%g, pixel sums %llu %llu\n",
              static_cast<unsigned long long>(pairs), static_cast<double>(xMin),
              static_cast<double>(xMax), static_cast<double>(yMin), static_cast<double>(yMax),
              static_cast<unsigned long long>(sumX), static_cast<unsigned long long>(sumY));
  return 0;
}
