# 64-bit Windows, built with Debian's MinGW-w64 cross compiler (its POSIX
# threads flavour, which std::jthread needs) and run here under wine, so
# that ctest runs the tests through it. Used by scripts/cross windows.
#
# long double is the x87's 80-bit format here as on Linux, so the extended
# real is the hardware's. Every program is linked statically: the one file
# runs on a bare Windows, with nothing beside it but the system's DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PAIRPLOT_CROSS_ARCH windows)
set(pairplot_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${pairplot_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${pairplot_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${pairplot_triplet}-windres)

# The target's libraries: the compiler's own, zlib's (libz-mingw-w64-dev),
# and GoogleTest built from Debian's source into build/sysroot-windows by
# scripts/setup cross windows.
get_filename_component(pairplot_sysroot
  "${CMAKE_CURRENT_LIST_DIR}/../build/sysroot-windows" ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH "${pairplot_sysroot}" /usr/${pairplot_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Wine in a prefix of the build's own, silent; the prefix is made by the
# first program that runs.
find_program(pairplot_wine wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT pairplot_wine)
  message(FATAL_ERROR "wine64 is not installed: run scripts/setup cross windows")
endif()
get_filename_component(pairplot_wine_prefix
  "${CMAKE_CURRENT_LIST_DIR}/../build/cross-windows/wine-prefix" ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR
  env WINEPREFIX=${pairplot_wine_prefix} WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
  ${pairplot_wine})

# Wine takes a few seconds for its first start, and longer when many
# programs start at once.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_TIMEOUT 120)
