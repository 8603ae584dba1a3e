#pragma once
// A run the system gives no more memory ends with one line and status 1
// (outOfMemoryStatus), never with the C++ runtime's abort: `main` catches
// the std::bad_alloc that reaches it, once the run's objects have given the
// terminal back as they unwound, and the terminate handler installed here
// takes the two ways that never reach a catch: an exception the runtime had
// no memory to make (it terminates with none active), and a std::bad_alloc
// that met a function that may not throw.
namespace pairplot {

inline constexpr int outOfMemoryStatus = 1;

// "pairplot: out of memory" on standard error, written with no memory of
// its own.
void sayOutOfMemory();

// From now on, a termination for want of memory is that line and status 1;
// any other is the abort it always was.
void endOutOfMemoryRunsWithALine();

}  // namespace pairplot
