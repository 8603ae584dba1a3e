#pragma once
// A private temporary file that holds everything read from a pipe, so that
// bytes which can be read only once can be read again.
//
// A pipe may never end (`yes | pairplot -`), or be far larger than meant,
// and the spool's folder is often a file system every user shares (/tmp):
// a spool stops before the file system has less than its margin free
// (spoolMargin), and before it holds more than the limit set, if one is.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/files/native_file.hpp"

namespace pairplot {

// The most a spool may hold, as the user set it.
struct SpoolLimit {
  std::uint64_t bytes = 0;
  // The setting as written ("PAIRPLOT_SPOOL_LIMIT=100M"), for the line that
  // says it was reached.
  std::string setting;
};

// The space a spool leaves free on a file system of `total` bytes: 5 % of
// it, but never more than 1 GiB (a large disk has room to spare beyond
// that). 0 for a file system that tells no size.
std::uint64_t spoolMargin(std::uint64_t total);

// A number of bytes as a line shows it: "512 bytes", "409.6 KiB",
// "1 GiB".
std::string shownSize(std::uint64_t bytes);

// A spool that grows as the pipe's data arrive: each take keeps what has
// come, and the spool holds, at any moment, all the pipe has given so far,
// for reads at an offset through any handle of it. The pipe's handle stays
// its owner's.
class GrowingSpool {
 public:
  // A new spool (createNativeSpool) in `folder` for the bytes of `from`,
  // which stops at the margin and at `limit`, if one is set; on failure
  // none, and failure() says why in words for the user, and how else to
  // hand the data over.
  GrowingSpool(NativeHandle from, const std::string& folder,
               std::optional<SpoolLimit> limit = std::nullopt);

  // No limit to a take's wait.
  static constexpr std::chrono::milliseconds noLimit{-1};

  // Waits at most `wait` for the pipe's bytes, then keeps what comes
  // without more waiting, for about `budget` at most, so that the caller
  // gets back to its other work while a fast pipe goes on. With noLimit,
  // waits as a read of the pipe does. Nothing once the pipe has ended or
  // the spool has failed. `onBlock` is called after every block kept.
  void take(std::chrono::milliseconds wait, std::chrono::milliseconds budget,
            const std::function<void()>& onBlock = {});

  bool isOpen() const { return spool_.isOpen(); }
  // The pipe has given all it had.
  bool ended() const { return ended_; }
  // Why the pipe's data could not be kept, once they could not; the spool
  // is closed then.
  const std::string& failure() const { return failure_; }
  std::uint64_t kept() const { return kept_; }
  NativeHandle file() const { return spool_.handle(); }
  // The spool itself, for its new owner; this one keeps nothing more.
  NativeFile release() { return std::move(spool_); }

 private:
  // Reads one block that has come and keeps it; false when there is
  // nothing more to take (the end, a failure).
  bool keepOneBlock();
  void fail(std::string reason);

  // Why the next `block` bytes may not be kept; empty when they may.
  std::string refusal(std::size_t block) const;

  NativeHandle from_;
  NativeFile spool_;
  std::string folder_;
  std::optional<SpoolLimit> limit_;
  std::vector<std::uint8_t> block_;
  std::uint64_t kept_ = 0;
  bool ended_ = false;
  std::string failure_;
};

// Reads `from` to its end into a new spool (createNativeSpool) in `folder`
// and returns it, open to read. The copy goes through one block of memory,
// whatever the pipe's size, and stops at the margin or the limit. On
// failure no file, and `failure` says why in words for the user, and how
// else to hand the data over. `onBlock` is called after every block kept.
NativeFile spoolToTemporaryFile(NativeHandle from, const std::string& folder,
                                const std::optional<SpoolLimit>& limit, std::string& failure,
                                const std::function<void()>& onBlock = {});

}  // namespace pairplot
