#pragma once
// A picked file for the page's room, over bytes the test holds, that counts
// its reads and can refuse them as the browser refuses those of a file that
// changed or went away.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/web/picked_file.hpp"

namespace pairplot {

class BytesFile final : public PickedFile {
 public:
  explicit BytesFile(std::string content) : bytes(std::move(content)) {}

  Read readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) override {
    offsets.push_back(offset);
    if (refusedFrom && offset + buffer.size() > *refusedFrom) return {0, true};
    if (offset >= bytes.size()) return {};
    const std::size_t count = std::min<std::size_t>(buffer.size(), bytes.size() - offset);
    std::memcpy(buffer.data(), bytes.data() + offset, count);
    return {count, false};
  }

  std::string bytes;
  // Reads that reach this offset are refused.
  std::optional<std::uint64_t> refusedFrom;
  std::vector<std::uint64_t> offsets;  // of every read asked for
};

}  // namespace pairplot
