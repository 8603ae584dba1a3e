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

GrowingSpool::GrowingSpool(NativeHandle from, const std::string& folder) : from_(from) {
  NativeSpool spool = createNativeSpool(folder);
  folder_ = spool.folder;
  if (!spool.file.isOpen()) {
    failure_ = "cannot make a temporary file in " + spool.folder +
               " to keep what the pipe holds: " + reason(spool.error);
    return;
  }
  spool_ = std::move(spool.file);
  block_.resize(spoolBlockSize);
}

void GrowingSpool::fail(std::string reason) {
  failure_ = std::move(reason);
  spool_.close();
}

bool GrowingSpool::keepOneBlock() {
  const NativeTransfer read = readNativeArriving(from_, block_);
  if (read.failed()) {
    fail("cannot read the pipe: " + reason(read.error));
    return false;
  }
  if (read.bytes == 0) {
    ended_ = true;
    return false;
  }
  const int error =
      writeNativeWholeAt(spool_.handle(), kept_, std::span(block_.data(), read.bytes));
  if (error != 0) {
    fail("cannot keep what the pipe holds in " + folder_ + ": " + reason(error));
    return false;
  }
  kept_ += read.bytes;
  return true;
}

void GrowingSpool::take(std::chrono::milliseconds wait, std::chrono::milliseconds budget,
                        const std::function<void()>& onBlock) {
  if (!spool_.isOpen() || ended_) return;
  if (wait != noLimit && !waitNativeArrival(from_, static_cast<int>(wait.count()))) return;
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + budget;
  for (;;) {
    if (!keepOneBlock()) return;
    if (onBlock) onBlock();
    if (budget != noLimit && Clock::now() >= until) return;
    if (wait != noLimit && !waitNativeArrival(from_, 0)) return;
  }
}

NativeFile spoolToTemporaryFile(NativeHandle from, const std::string& folder, std::string& failure,
                                const std::function<void()>& onBlock) {
  GrowingSpool spool(from, folder);
  while (spool.isOpen() && !spool.ended()) {
    spool.take(GrowingSpool::noLimit, GrowingSpool::noLimit, onBlock);
  }
  failure = spool.failure();
  return spool.release();
}

}  // namespace pairplot
