#include "app/out_of_memory.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

namespace pairplot {

namespace {

// Whether the terminate was for want of memory: the exception was a
// std::bad_alloc, or, with none active, the runtime could not make one
// (and the heap still gives nothing).
bool outOfMemory() {
  if (const std::exception_ptr exception = std::current_exception()) {
    try {
      std::rethrow_exception(exception);
    } catch (const std::bad_alloc&) {
      return true;
    } catch (...) {
      return false;
    }
  }
  void* probe = std::malloc(4096);
  std::free(probe);
  return probe == nullptr;
}

[[noreturn]] void onTerminate() {
  if (outOfMemory()) {
    sayOutOfMemory();
    std::_Exit(outOfMemoryStatus);
  }
  std::abort();
}

}  // namespace

void sayOutOfMemory() {
  std::fputs("pairplot: out of memory\n", stderr);
  std::fflush(stderr);
}

void endOutOfMemoryRunsWithALine() { std::set_terminate(onTerminate); }

}  // namespace pairplot
