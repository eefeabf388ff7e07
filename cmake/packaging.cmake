# Install rules for both programs, their manual pages, the README and the
# example sessions, and the Debian package that CPack builds from them.
include(GNUInstallDirs)

install(TARGETS tarnel lirrow RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/tarnel.1 ${PROJECT_SOURCE_DIR}/man/lirrow.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        FILES_MATCHING PATTERN "*.keys" PATTERN "*.out")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "orvenda")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Orvenda developers <devel@orvenda.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console manager of integer vectors, and a linked list demo")
# Without this CPack would fill the long description from its own template.
set(CPACK_PACKAGE_DESCRIPTION
    "Two small console programs for a text terminal, with Polish screens.\n"
    "tarnel manages a table of integer vectors from a one-key menu: add,\n"
    "clear, remove, resize and edit vectors, sums, differences and scalar\n"
    "products. It also plays sessions piped from a file. lirrow prints a\n"
    "fixed demonstration of a singly linked list of short strings.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Debian keeps manual pages gzipped (gzip -9n, so the package is
# reproducible); a plain cmake --install leaves them as written. CPack runs
# this script on its staging tree, after the install and before packing.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/cpack-compress-man-pages.cmake @ONLY CONTENT [[
if(CPACK_GENERATOR STREQUAL "DEB")
  if(NOT CPACK_TEMPORARY_INSTALL_DIRECTORY)
    message(FATAL_ERROR "CPack gave no staging directory")
  endif()
  set(man1 "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/@CMAKE_INSTALL_MANDIR@/man1")
  file(GLOB pages "${man1}/*.1")
  if(NOT pages)
    message(FATAL_ERROR "no manual pages in ${man1}")
  endif()
  foreach(page IN LISTS pages)
    execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "gzip ${page} failed: ${status}")
    endif()
  endforeach()
endif()
]])
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/cpack-compress-man-pages.cmake)

set(CPACK_SOURCE_GENERATOR "TGZ")
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/out/" "/Testing/")

include(CPack)
