// Linked into every program of the sanitizer build (PAIRPLOT_SANITIZE), and
// only there: the defaults its runtime starts with, before ASAN_OPTIONS and
// LSAN_OPTIONS.
//
// intercept_tls_get_addr=0: the runtime of GCC 12 (and of LLVM before 17)
// watches __tls_get_addr to learn where the dynamic TLS block of a dlopen'd
// library lies, and takes any block that starts 16 bytes past a page
// boundary for one with the header glibc 2.19 to 2.24 put in front of it:
// it reads the 16 bytes before the block as that block's start and size.
// Since glibc 2.25 there is no such header, and a block from malloc lands
// there by chance, one allocation history in a few hundred. The leak check
// at exit then scans a range made of the allocator's own bookkeeping, and
// its tracer dies of a segmentation fault ("Tracer caught signal 11"). The
// display libraries that SDL loads for a window (X11, Mesa) have such
// blocks, so the window runs hit it, in some environments in most runs.
// Without the interception, the leak check does not scan those libraries'
// dynamic TLS; our own code keeps no heap pointer there.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
