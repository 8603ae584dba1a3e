# IBM Z (big-endian; long double is IEEE quad precision, so the extended
# real is computed in software). Used by scripts/cross s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(PAIRPLOT_CROSS_ARCH s390x)
set(PAIRPLOT_CROSS_TRIPLET s390x-linux-gnu)
set(PAIRPLOT_CROSS_QEMU qemu-s390x-static)
set(PAIRPLOT_CROSS_LOADER ld64.so.1)
include("${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake")
