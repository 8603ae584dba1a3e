# The same commit gives the same bytes wherever it is built and whenever:
# the program, the Debian package, the Windows zip and the page.
#
# The compilers write the folder they are given into what they make: the
# file names of __FILE__ and __builtin_FILE() (the code positions the
# program prints are taken from the base name alone, see core/errors.cpp,
# so they do not change) and the debug information's paths. The source
# folder stands there as ".", a build folder outside it as "build" (one
# inside it is mapped with it: two maps of one file would be taken in a
# different order by GCC and clang).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.")
  cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${PROJECT_BINARY_DIR}" NORMALIZE pairplot_build_inside)
  if(NOT pairplot_build_inside)
    add_compile_options("-ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
  endif()
endif()

# A Windows program's header holds the time it was linked: none here. The
# zip's stripped copies are given the release's time by the strip that
# cpack runs (packaging/package_time.cmake).
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
endif()

# Folders made by cmake --install and cpack have the same permissions
# whatever the umask of the one who builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The archives' times: cpack reads packaging/package_time.cmake before it
# packs, which sets SOURCE_DATE_EPOCH when the caller has not.
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/packaging/package_time.cmake")
set(CPACK_PAIRPLOT_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
