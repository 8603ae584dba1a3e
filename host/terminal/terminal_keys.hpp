#pragma once
// Turns the bytes a terminal sends for keys into PC key codes: a character
// as its code page 437 code, Enter as 13, Backspace as 8, and a key that
// sends an escape sequence (arrows, function keys, Alt with a key) as one key
// without a character, code 0. A lone Escape is 27 once no sequence follows.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pairplot {

class KeyDecoder {
 public:
  // Decodes what it can; the start of an unfinished sequence is kept.
  void feed(std::string_view bytes, std::vector<std::uint8_t>& keys);
  // An unfinished sequence is waiting for more bytes.
  bool pending() const { return !pending_.empty(); }
  // No more bytes came in time: the unfinished sequence counts as it stands.
  void flush(std::vector<std::uint8_t>& keys);

 private:
  // Bytes of the key at the start of pending_; 0 while it is unfinished.
  std::size_t keyLength() const;

  std::string pending_;
};

// The code page 437 code of one UTF-8 character, 0 when it has none.
std::uint8_t cp437CodeOf(std::string_view utf8Character);

}  // namespace pairplot
