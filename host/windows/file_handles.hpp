#pragma once
// The Windows file handles behind the C runtime's descriptors, which the
// host's file pieces hand each other (an `int` as on Linux), and the reads
// of them.
#include <windows.h>

#include <cstdint>
#include <span>

namespace pairplot {

// The handle behind a descriptor, INVALID_HANDLE_VALUE for none.
HANDLE handleOf(int fd);

// A descriptor that owns `handle` (closing it closes the handle); -1, with
// the handle closed, when the runtime has no descriptor left.
int descriptorFor(HANDLE handle);

// One read at `offset`, which moves no position the program relies on. The
// count read, 0 at the end, -1 on an error.
long long readAtOffset(HANDLE handle, std::uint64_t offset, std::span<std::uint8_t> buffer);

// One read of a device or pipe as its bytes arrive: the count, 0 at the end
// (a pipe whose writer has gone is at its end), -1 on an error.
long long readArriving(HANDLE handle, std::span<std::uint8_t> buffer);

}  // namespace pairplot
