# cpack -G DEB in the build folder: pairplot_1.0-1_amd64.deb, from the same
# install rules as cmake --install, with the prefix /usr.
set(PAIRPLOT_DEB_MAINTAINER "Pairplotter developers <pairplotter@example.org>"
  CACHE STRING "Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME pairplot)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PAIRPLOT_DEB_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_CURRENT_LIST_DIR}/description.txt)
# Depends from dpkg-shlibdeps over the installed programs. SDL2 is not among
# them: it is loaded with dlopen, and only when a window is wanted.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsdl2-2.0-0")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "dos2unix")
# Before the files are packed: the manual pages and the changelog
# compressed, the copyright file made from LICENSE, as Debian's policy has
# them.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_files.cmake)
# After: the package made again by dpkg-deb, so that its bytes do not
# depend on the umask.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_package.cmake)
set(CPACK_PAIRPLOT_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(CPACK_PAIRPLOT_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
include(CPack)
