#include "host/files/pipe_spool.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

namespace pairplot {

namespace {

constexpr std::size_t spoolBlockSize = 64 * 1024;

std::string reason(int error) { return std::strerror(error); }

}  // namespace

NativeFile spoolToTemporaryFile(NativeHandle from, const std::string& folder, std::string& failure,
                                const std::function<void()>& onBlock) {
  NativeSpool spool = createNativeSpool(folder);
  if (!spool.file.isOpen()) {
    failure = "cannot make a temporary file in " + spool.folder +
              " to keep what the pipe holds: " + reason(spool.error);
    return {};
  }
  std::vector<std::uint8_t> block(spoolBlockSize);
  for (;;) {
    const NativeTransfer read = readNativeArriving(from, block);
    if (read.failed()) {
      failure = "cannot read the pipe: " + reason(read.error);
      return {};
    }
    if (read.bytes == 0) return std::move(spool.file);
    const int error = writeNativeWhole(spool.file.handle(), std::span(block.data(), read.bytes));
    if (error != 0) {
      failure = "cannot keep what the pipe holds in " + spool.folder + ": " + reason(error);
      return {};
    }
    if (onBlock) onBlock();
  }
}

}  // namespace pairplot
