# Packages of an installed vorn: `cpack -G DEB` (a Debian package) and
# `cpack -G TGZ` (a tarball), run in a build tree, best a release one.
set(VORN_PACKAGE_MAINTAINER "The VORN authors <vorn@authors.invalid>"
  CACHE STRING "Maintainer named in the Debian package")

set(CPACK_PACKAGE_NAME "${PROJECT_NAME}")
set(CPACK_PACKAGE_VENDOR "The VORN authors")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The long description, in lines a package listing shows as they stand.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "vorn evaluates equations given on its command line, or every line of an"
  "input file in turn, in double precision: variables, user functions of one"
  "argument, 25 permanent functions, symbolic derivatives and algebraic"
  "simplification of user functions.")
set(CPACK_PACKAGE_CONTACT "${VORN_PACKAGE_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_RESOURCE_FILE_README "${CMAKE_SOURCE_DIR}/README.md")
set(CPACK_GENERATOR "TGZ;DEB")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_SOURCE_DIR}/cmake/cpack_generator.cmake")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VORN_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "math")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The dependencies are those dpkg-shlibdeps finds in the binary: none for
# the static release build.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
