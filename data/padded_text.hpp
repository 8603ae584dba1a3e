#pragma once
// A text whose storage goes on, readable, for at least textPadding bytes past
// its end, so that a scan may load whole blocks of bytes without testing each
// position against the end. The bytes past the end are not part of the text:
// whatever they hold, no result depends on them.
#include <algorithm>
#include <cstddef>
#include <string>

#include "core/text.hpp"

namespace pairplot {

inline constexpr std::size_t textPadding = 32;

class PaddedText {
 public:
  PaddedText() = default;

  // `text` must be followed in memory by textPadding readable bytes.
  static PaddedText inPaddedStorage(Text text) { return PaddedText(text); }
  // `text` copied into `storage`, which is given the padding after it.
  static PaddedText copiedInto(std::string& storage, Text text) {
    storage.assign(text);
    storage.append(textPadding, '\0');
    return PaddedText(Text(storage.data(), text.size()));
  }

  Text text() const { return text_; }
  const char* data() const { return text_.data(); }
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }

  // A part of the text keeps the padding: the storage after it is the rest
  // of the text and then the text's own padding.
  PaddedText first(std::size_t count) const { return PaddedText(text_.substr(0, count)); }
  PaddedText from(std::size_t offset) const {
    return PaddedText(text_.substr(std::min(offset, text_.size())));
  }

 private:
  explicit PaddedText(Text text) : text_(text) {}
  Text text_;
};

}  // namespace pairplot
