# 64-bit ARM (little-endian; long double is IEEE quad precision, so the
# extended real is computed in software). Used by scripts/cross arm64.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(PAIRPLOT_CROSS_ARCH arm64)
set(PAIRPLOT_CROSS_TRIPLET aarch64-linux-gnu)
set(PAIRPLOT_CROSS_QEMU qemu-aarch64-static)
set(PAIRPLOT_CROSS_LOADER ld-linux-aarch64.so.1)
include("${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake")
