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
//
// Ctrl-C and Ctrl-Break end the program with STATUS_CONTROL_C_EXIT from the
// start, as Windows' own handler does, since not every host's handler gives
// that status (wine's gives 0). Whoever has more to tidy up (the console
// presenter) registers a handler of its own, which runs first.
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

BOOL WINAPI endOnInterrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(STATUS_CONTROL_C_EXIT));
  return TRUE;
}

struct ProcessStart {
  ProcessStart() {
    ::_setmode(_fileno(stdin), _O_BINARY);
    ::_setmode(_fileno(stdout), _O_BINARY);
    ::_setmode(_fileno(stderr), _O_BINARY);
    ::SetConsoleCtrlHandler(endOnInterrupt, TRUE);
  }
};
const ProcessStart processStart;

}  // namespace

// The C runtime's TLS directory calls every callback placed in its
// .CRT$XL? sections, in the order of their names.
extern "C" __attribute__((section(".CRT$XLP"), used))
const PIMAGE_TLS_CALLBACK pairplotThreadPrecision = useExtendedPrecision;
