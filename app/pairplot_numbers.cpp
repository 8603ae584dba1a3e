// pairplot-numbers: reads number texts on standard input, one a line (CR, LF
// or CR LF ended), and prints for each the single it stores as 8 upper-case
// hex digits, or OVERFLOW where the store overflows. It runs the program's
// own conversion, so its answers are the data files' values bit for bit.
#include <cstdio>
#include <string>

#include "data/number_text.hpp"
#include "platform/bit_cast.hpp"

namespace {

void convertLine(std::string_view text, std::string& output) {
  pairplot::ErrorState errors;
  float stored = 0.0f;
  pairplot::storeSingle(errors, pairplot::convertNumber(text), stored);
  if (errors.pendingError != 0) {
    output += "OVERFLOW\n";
    return;
  }
  static constexpr char digits[] = "0123456789ABCDEF";
  const auto bits = pairplot::bitCast<std::uint32_t>(stored);
  for (int shift = 28; shift >= 0; shift -= 4) output += digits[(bits >> shift) & 0xFu];
  output += '\n';
}

bool flush(std::string& output) {
  const bool written = std::fwrite(output.data(), 1, output.size(), stdout) == output.size();
  output.clear();
  return written;
}

}  // namespace

int main() {
  std::string line;
  std::string output;
  bool afterCarriageReturn = false;
  bool lineOpen = false;  // bytes or a line end seen since the last line was converted
  char chunk[1 << 16];
  std::size_t count = 0;
  while ((count = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) {
    for (std::size_t i = 0; i < count; ++i) {
      const char c = chunk[i];
      if (c == '\n' && afterCarriageReturn) {  // the second half of CR LF
        afterCarriageReturn = false;
        continue;
      }
      afterCarriageReturn = c == '\r';
      if (c == '\r' || c == '\n') {
        convertLine(line, output);
        line.clear();
        lineOpen = false;
        continue;
      }
      line += c;
      lineOpen = true;
    }
    if (output.size() > (1 << 16) && !flush(output)) return 1;
  }
  if (lineOpen) convertLine(line, output);  // a last line without its end
  if (!flush(output) || std::fflush(stdout) != 0 || std::ferror(stdin)) return 1;
  return 0;
}
