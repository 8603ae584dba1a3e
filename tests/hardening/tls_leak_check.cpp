// The leak check at exit of the sanitizer build survives a dlopen'd
// library's dynamic TLS block that starts 16 bytes past a page boundary,
// the place where an old runtime heuristic takes it for one with a glibc
// 2.19 header and scans a range of garbage (see app/sanitizer_defaults.cpp).
// The allocator is stepped on until its next chunk of the block's size
// lies there, so the block is put there on every run; the program fails
// when the leak check dies on its way out.
#include <dlfcn.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#ifndef PAIRPLOT_TLS_MODULE
#error "PAIRPLOT_TLS_MODULE must name the module with dynamic TLS"
#endif

namespace {
std::array<void*, 4096> kept{};  // reachable, so no leak is reported
}

int main() {
  void* module = ::dlopen(PAIRPLOT_TLS_MODULE, RTLD_NOW);
  if (module == nullptr) {
    std::fprintf(stderr, "dlopen: %s\n", ::dlerror());
    return 1;
  }
  auto* touch = reinterpret_cast<char* (*)()>(::dlsym(module, "touchBlock"));
  if (touch == nullptr) return 1;
  // Chunks of one size class follow each other in a fresh region: step on
  // until the next one begins 16 bytes into a page.
  constexpr std::uintptr_t chunk = 48;
  bool placed = false;
  for (void*& slot : kept) {
    slot = std::malloc(24);
    if (((reinterpret_cast<std::uintptr_t>(slot) + chunk) & 4095u) == 16u) {
      placed = true;
      break;
    }
  }
  const auto block = reinterpret_cast<std::uintptr_t>(touch());
  std::fprintf(stderr, "dynamic TLS block at offset %u of its page\n",
               static_cast<unsigned>(block & 4095u));
  return placed && (block & 4095u) == 16u ? 0 : 2;
}
