// A library with a block of dynamic TLS, as the display libraries loaded
// for a window have: loaded with dlopen by tls_leak_check.cpp.
thread_local char block[24];

extern "C" char* touchBlock() { return block; }
