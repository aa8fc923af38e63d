# Read by cpack once for each generator it runs, with CPACK_GENERATOR set to
# that one generator.
#
# cpack installs into a staging directory, and an install writes the list of
# what it put in place to install_manifest.txt, the list the uninstall target
# removes. Naming the component makes a packaging install write
# install_manifest_Unspecified.txt instead (every install rule of vorn is in
# the default component), so building a package never hides what a real
# install put in place.
set(CPACK_CUSTOM_INSTALL_VARIABLES "CMAKE_INSTALL_COMPONENT=Unspecified")
# The Debian package installs its documents in Debian's layout (see
# install_docs.cmake.in).
if(CPACK_GENERATOR STREQUAL "DEB")
  list(APPEND CPACK_CUSTOM_INSTALL_VARIABLES "VORN_DEBIAN_LAYOUT=ON")
endif()
