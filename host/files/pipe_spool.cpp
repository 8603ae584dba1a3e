#include "host/files/pipe_spool.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

namespace pairplot {

namespace {

constexpr std::size_t spoolBlockSize = 64 * 1024;
constexpr std::uint64_t gibibyte = std::uint64_t{1} << 30;

std::string reason(int error) { return std::strerror(error); }

// How to hand the data over when it cannot be kept.
constexpr const char* asAFile =
    "save it to a file and name that file (... > data.dat; pairplot data.dat)";

std::string beyondTheLimit(const SpoolLimit& limit) {
  return "it is more than " + limit.setting + " allows; " + asAFile;
}

std::string beyondTheMargin(std::uint64_t margin) {
  return "that would leave less than " + shownSize(margin) +
         " free there (5 % of its file system, 1 GiB at most); " + asAFile +
         ", or set TMPDIR to a folder with more room";
}

}  // namespace

std::uint64_t spoolMargin(std::uint64_t total) { return std::min(total / 20, gibibyte); }

std::string shownSize(std::uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  constexpr std::array<const char*, 4> units{"KiB", "MiB", "GiB", "TiB"};
  std::uint64_t scale = 1024;
  for (std::size_t unit = 0;; ++unit, scale *= 1024) {
    // To the nearest tenth, without overflowing on the largest sizes; the
    // unit is the largest that leaves less than 1024 of it.
    std::uint64_t whole = bytes / scale;
    std::uint64_t tenths = (bytes % scale * 10 + scale / 2) / scale;
    if (tenths == 10) {
      ++whole;
      tenths = 0;
    }
    if (whole >= 1024 && unit + 1 < units.size()) continue;
    std::string text = std::to_string(whole);
    if (tenths != 0) text += "." + std::to_string(tenths);
    return text + " " + units[unit];
  }
}

GrowingSpool::GrowingSpool(NativeHandle from, const std::string& folder,
                           std::optional<SpoolLimit> limit)
    : from_(from), limit_(std::move(limit)) {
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
  if (std::string refused = refusal(read.bytes); !refused.empty()) {
    fail("cannot keep what the pipe holds in " + folder_ + ": " + refused);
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

// The file system is asked each time, as others write to it too; beyond
// the bytes themselves one more block is allowed for, as a file takes whole
// blocks of a file system and some for its own records.
std::string GrowingSpool::refusal(std::size_t block) const {
  if (limit_ && block > limit_->bytes - kept_) return beyondTheLimit(*limit_);
  // A file system that tells no size (some network and user-space ones) is
  // left to say when it is full.
  NativeSpace space;
  if (!nativeSpoolSpace(spool_.handle(), folder_, space) || space.total == 0) return {};
  const std::uint64_t margin = spoolMargin(space.total);
  const std::uint64_t needed = std::uint64_t{block} + spoolBlockSize;
  if (space.available < needed || space.available - needed < margin) {
    return beyondTheMargin(margin);
  }
  return {};
}

NativeFile spoolToTemporaryFile(NativeHandle from, const std::string& folder,
                                const std::optional<SpoolLimit>& limit, std::string& failure,
                                const std::function<void()>& onBlock) {
  GrowingSpool spool(from, folder, limit);
  while (spool.isOpen() && !spool.ended()) {
    spool.take(GrowingSpool::noLimit, GrowingSpool::noLimit, onBlock);
  }
  failure = spool.failure();
  return spool.release();
}

}  // namespace pairplot
