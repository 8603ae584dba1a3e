#pragma once
// bitCast<To>(from): the bits of one value read as another type of the same
// size (a single's bits as a 32-bit word, and back), in constant
// expressions too. It is the C++ library's std::bit_cast where the library
// has it; the library of the page's build (libc++ of LLVM 14) does not yet,
// and there the compiler's builtin gives the same, as later libraries
// themselves give it.
#include <bit>
#include <type_traits>

namespace pairplot {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To bitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}

}  // namespace pairplot
