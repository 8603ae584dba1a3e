# The common part of the cross toolchains: Debian's cross compiler for
# PAIRPLOT_CROSS_TRIPLET, the target's libraries and headers from the
# directory scripts/setup unpacks them into (build/sysroot-ARCH), and
# qemu-user to run what is built, so that ctest runs the tests through it.
# The target's C and C++ libraries are the cross compiler's own, in
# /usr/TRIPLET.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${PAIRPLOT_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${PAIRPLOT_CROSS_TRIPLET})

get_filename_component(pairplot_sysroot
  "${CMAKE_CURRENT_LIST_DIR}/../build/sysroot-${PAIRPLOT_CROSS_ARCH}" ABSOLUTE)
set(pairplot_target_libraries "${pairplot_sysroot}/usr/lib/${PAIRPLOT_CROSS_TRIPLET}")
if(NOT EXISTS "${pairplot_target_libraries}")
  message(FATAL_ERROR "no ${PAIRPLOT_CROSS_ARCH} libraries in ${pairplot_sysroot}: "
                      "run scripts/setup cross ${PAIRPLOT_CROSS_ARCH}")
endif()

# Libraries, headers and packages only from the target's directories;
# programs (pkg-config, the emulator) from this machine.
set(CMAKE_FIND_ROOT_PATH "${pairplot_sysroot}" "/usr/${PAIRPLOT_CROSS_TRIPLET}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler would also look in this machine's /usr/include: the target's
# headers come first. (pkg-config leaves out the directories it takes for
# system ones, so they are named here.)
set(CMAKE_CXX_FLAGS_INIT
  "-isystem ${pairplot_sysroot}/usr/include/${PAIRPLOT_CROSS_TRIPLET} -isystem ${pairplot_sysroot}/usr/include")
set(CMAKE_EXE_LINKER_FLAGS_INIT
  "-L${pairplot_target_libraries} -Wl,-rpath-link,${pairplot_target_libraries}")

set(ENV{PKG_CONFIG_LIBDIR}
  "${pairplot_target_libraries}/pkgconfig:${pairplot_sysroot}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${pairplot_sysroot}")

# The target's dynamic loader is started as the program, with the cross
# compiler's C and C++ libraries and the unpacked ones (X11 for the window
# tests' helper) on its path. (qemu's -L would find the loader by itself, but
# it also shows the program that directory's files in place of the root's.)
find_program(pairplot_qemu ${PAIRPLOT_CROSS_QEMU} REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(CMAKE_CROSSCOMPILING_EMULATOR
  ${pairplot_qemu} /usr/${PAIRPLOT_CROSS_TRIPLET}/lib/${PAIRPLOT_CROSS_LOADER}
  --library-path /usr/${PAIRPLOT_CROSS_TRIPLET}/lib:${pairplot_target_libraries})
