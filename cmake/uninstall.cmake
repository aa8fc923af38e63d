# Removes what the last `cmake --install` of a build tree put in place: the
# files listed in its install_manifest.txt, each one reported, nothing else.
# Run as: cmake -DVORN_MANIFEST=<build>/install_manifest.txt -P uninstall.cmake
# (the build's `uninstall` target does so). The directories are left, since
# others may share them; a listed file that is gone already is reported and
# skipped. DESTDIR, when set, is put before every listed path as the install
# did.
if(NOT VORN_MANIFEST)
  message(FATAL_ERROR "uninstall: VORN_MANIFEST names no install manifest")
endif()
if(NOT EXISTS "${VORN_MANIFEST}")
  message(FATAL_ERROR "uninstall: no install manifest at ${VORN_MANIFEST}; "
    "nothing was installed from this build tree")
endif()

file(STRINGS "${VORN_MANIFEST}" vorn_installed)
set(vorn_failed 0)
foreach(file IN LISTS vorn_installed)
  if(file STREQUAL "")
    continue()
  endif()
  set(path "$ENV{DESTDIR}${file}")
  if(IS_SYMLINK "${path}" OR EXISTS "${path}")
    if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
      message(STATUS "Not removing the directory ${path}")
      continue()
    endif()
    file(REMOVE "${path}")
    if(IS_SYMLINK "${path}" OR EXISTS "${path}")
      message(WARNING "Could not remove ${path}")
      set(vorn_failed 1)
    else()
      message(STATUS "Removed ${path}")
    endif()
  else()
    message(STATUS "Already gone: ${path}")
  endif()
endforeach()
if(vorn_failed)
  message(FATAL_ERROR "uninstall: some files could not be removed")
endif()
