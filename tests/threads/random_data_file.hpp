#pragma once
// Random data files that hold, in small doses, every kind of line the two
// passes treat differently, so that cuts between parts fall next to each kind:
// pairs in plain and other number forms, pairs on one pixel again and again,
// lines without a pair, lines the plotting pass cannot read, numbers too
// large for a single, lines too long, lone line feeds, line ends of CR alone,
// CR LF and CR CR LF, and byte 26.
#include <cstdint>
#include <random>
#include <string>

namespace pairplot::testing {

// How often each kind of line comes, in lines per thousand; the rest are
// plain pairs.
struct LineMix {
  int samePixel = 150;
  int otherForms = 60;
  int noPair = 40;
  int unplottable = 0;
  int overflowing = 30;
  int tooLong = 0;
  int endMark = 0;
};

class RandomDataFile {
 public:
  RandomDataFile(std::uint32_t seed, const LineMix& mix) : random_(seed), mix_(mix) {}

  std::string make(int lines) {
    std::string file;
    for (int i = 0; i < lines; ++i) {
      file += line();
      file += lineEnd();
    }
    // Now and then a last line without a line end.
    if (chance(300)) file += pair();
    return file;
  }

 private:
  bool chance(int perThousand) { return below(1000) < perThousand; }
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  std::string number(int digits) {
    std::string text = chance(300) ? "-" : "";
    text += std::to_string(below(100));
    if (digits > 0) {
      text += '.';
      for (int i = 0; i < digits; ++i) text += static_cast<char>('0' + below(10));
    }
    return text;
  }
  std::string pair() {
    static constexpr const char* separators[] = {" ", ",", "\t", " , ", "  "};
    return number(below(5)) + separators[below(5)] + number(below(5));
  }

  std::string line() {
    int pick = below(1000);
    const auto take = [&pick](int share) {
      pick -= share;
      return pick < 0;
    };
    if (take(mix_.samePixel) && !last_.empty()) return last_;
    if (take(mix_.otherForms)) return remember(otherForm());
    if (take(mix_.noPair)) {
      static constexpr const char* lines[] = {"", "   ", "heading", "42", "-"};
      return lines[below(5)];
    }
    if (take(mix_.unplottable)) {
      // A lone tab is a separator with nothing after it, as "5," is.
      static constexpr const char* lines[] = {"5,", "X Y", "\t"};
      return lines[below(3)];
    }
    if (take(mix_.overflowing)) return chance(500) ? "1e39 " + number(1) : number(2) + ",-4E40";
    if (take(mix_.tooLong)) return std::string(2031 + static_cast<std::size_t>(below(100)), '7');
    if (take(mix_.endMark)) return pair() + "\x1a" + pair();
    return remember(pair());
  }
  std::string otherForm() {
    switch (below(6)) {
      case 0:
        return "&H" + std::to_string(below(99)) + " " + number(2);
      case 1:
        return number(1) + "D1 " + number(3) + "E-1";
      case 2:
        return "  " + pair() + "  ";
      case 3:
        return number(2) + "\n" + number(1) + " " + number(2);  // a lone line feed
      case 4:
        return number(18) + " " + number(25);
      default: {
        // Appended piece by piece: GCC 12 at -O3 takes "." + std::string&&
        // for an overlapping copy (-Wrestrict, a false positive).
        std::string text = ".";
        text += std::to_string(below(1000));
        text += " -.";
        text += std::to_string(below(1000));
        return text;
      }
    }
  }
  std::string remember(std::string text) {
    last_ = text;
    return text;
  }
  const char* lineEnd() {
    const int pick = below(100);
    if (pick < 65) return "\r\n";
    if (pick < 95) return "\r";
    return "\r\r\n";
  }

  std::mt19937 random_;
  LineMix mix_;
  std::string last_;
};

}  // namespace pairplot::testing
