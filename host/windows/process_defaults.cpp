// What every program of the Windows build needs from the start, linked into
// each one as an object of its own (so that nothing calls it).
//
// Threads: Windows starts every new thread with the x87 unit rounding to
// double precision, while the C runtime gives the first thread the full
// 64-bit significand. The extended reals of the threaded passes need the
// latter, so each thread is given the first thread's setting as it starts,
// from a TLS callback, which Windows calls before the thread's own code.
//
// Standard streams: binary, so that a line the program writes ends in a
// line feed alone, as on every other host, and standard input comes as its
// bytes.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace {

void NTAPI useExtendedPrecision(PVOID /*module*/, DWORD reason, PVOID /*reserved*/) {
  if (reason != DLL_THREAD_ATTACH) return;
  // Round to nearest, a 64-bit significand, every exception masked.
  const unsigned short control = 0x037F;
  __asm__ volatile("fldcw %0" : : "m"(control));
}

struct BinaryStandardStreams {
  BinaryStandardStreams() {
    ::_setmode(_fileno(stdin), _O_BINARY);
    ::_setmode(_fileno(stdout), _O_BINARY);
    ::_setmode(_fileno(stderr), _O_BINARY);
  }
};
const BinaryStandardStreams binaryStandardStreams;

}  // namespace

// The C runtime's TLS directory calls every callback placed in its
// .CRT$XL? sections, in the order of their names.
extern "C" __attribute__((section(".CRT$XLP"), used))
const PIMAGE_TLS_CALLBACK pairplotThreadPrecision = useExtendedPrecision;
