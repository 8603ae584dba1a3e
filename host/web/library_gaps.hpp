#pragma once
// What the C++ library of Debian's Emscripten (libc++ of LLVM 14) lacks of
// C++20 and the program uses, given in every file of the page's build by
// the compiler (-include), so that the program's own files stay as they are
// for every host.
#include <bit>
#include <type_traits>

#if !defined(__cpp_lib_bit_cast)
namespace std {

// The compiler's builtin, as libc++ itself defines it from LLVM 15 on.
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

}  // namespace std
#endif
