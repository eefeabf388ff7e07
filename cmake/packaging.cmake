# Install rules for both programs, their manual pages, the README with the
# documents it links to, the example sessions, and the Debian package that
# CPack builds from them.
include(GNUInstallDirs)
# Folders the install makes get mode 755, which a umask such as 002 would
# leave group-writable.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The Debian changelog as packaged: its newest entry dated with the source's
# date (cmake/source_date.cmake), so that the package says when its source
# was made, the same on every rebuild.
set(changelog_source ${PROJECT_SOURCE_DIR}/cmake/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog_source})
file(READ ${changelog_source} changelog)
string(REGEX MATCH "\n -- [^\n]*>  [^\n]*" trailer "${changelog}")
if(NOT trailer)
  message(FATAL_ERROR "${changelog_source}: no entry ends with a \" -- NAME <MAIL>  DATE\" line")
endif()
string(FIND "${changelog}" "${trailer}" at)
string(LENGTH "${trailer}" length)
string(SUBSTRING "${changelog}" 0 ${at} before)
math(EXPR after "${at} + ${length}")
string(SUBSTRING "${changelog}" ${after} -1 after)
string(REGEX REPLACE ">  .*$" ">  ${ORVENDA_SOURCE_DATE_RFC2822}" trailer "${trailer}")
set(changelog "${before}${trailer}${after}")
set(changelog_dated ${PROJECT_BINARY_DIR}/debian/changelog)
if(EXISTS ${changelog_dated})
  file(READ ${changelog_dated} written)
else()
  set(written "")
endif()
if(NOT written STREQUAL changelog)
  file(WRITE ${changelog_dated} "${changelog}")
endif()
unset(changelog_source)
unset(changelog)
unset(trailer)
unset(at)
unset(length)
unset(before)
unset(after)
unset(written)

install(TARGETS tarnel lirrow RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/man/tarnel.1 ${PROJECT_BINARY_DIR}/man/lirrow.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The documents the README links to, at the paths its links give.
install(FILES ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/CONTRIBUTING.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/doc/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc
        FILES_MATCHING PATTERN "*.md")
# The picture the README shows, at the path its link gives.
install(FILES ${PROJECT_SOURCE_DIR}/web/screenshot-menu.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/web)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright ${changelog_dated}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        FILES_MATCHING PATTERN "*.keys" PATTERN "*.out")

# Removal of an install from source: the install writes the list of what it
# put under the prefix into the prefix itself, beside a script that removes
# exactly those files. Nothing else (another install elsewhere, CPack's
# staging install, the build folder's install_manifest.txt) touches that
# list. The package leaves both out: dpkg removes what it installed.
set(ORVENDA_UNINSTALL_DIR ${CMAKE_INSTALL_DATADIR}/orvenda)
configure_file(${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake.in
               ${PROJECT_BINARY_DIR}/uninstall.cmake @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/uninstall.cmake DESTINATION ${ORVENDA_UNINSTALL_DIR})
# Last of the install rules, so that every installed file is in the list.
install(CODE "set(ORVENDA_UNINSTALL_DIR \"${ORVENDA_UNINSTALL_DIR}\")")
install(CODE [[
  set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  set(listed "")
  foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    string(FIND "${file}" "${prefix}/" at)
    if(at EQUAL 0)
      string(LENGTH "${prefix}/" length)
      string(SUBSTRING "${file}" ${length} -1 file)
    endif()
    string(APPEND listed "${file}\n")
  endforeach()
  file(WRITE "${prefix}/${ORVENDA_UNINSTALL_DIR}/installed-files.txt" "${listed}")
  message(STATUS "Listed for removal: ${prefix}/${ORVENDA_UNINSTALL_DIR}/installed-files.txt"
          " (cmake -P ${CMAKE_INSTALL_PREFIX}/${ORVENDA_UNINSTALL_DIR}/uninstall.cmake removes the install)")
]])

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
# CPack runs this script on its staging tree, after the install and before
# packing, to make it a Debian tree: manual pages and the changelog gzipped
# (gzip -9n, so the package is reproducible), the uninstall script and its
# list left out (dpkg removes the package), and lintian's override for the
# Windows-1250 example outputs added. Then every mode is set as Debian wants
# it whatever the umask, and SOURCE_DATE_EPOCH is set for the packing: CPack
# gives the files and the archives that time.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/cpack-debian-tree.cmake @ONLY CONTENT [[
if(CPACK_GENERATOR STREQUAL "DEB")
  set(ENV{SOURCE_DATE_EPOCH} "@ORVENDA_SOURCE_DATE_EPOCH@")
  if(NOT CPACK_TEMPORARY_INSTALL_DIRECTORY)
    message(FATAL_ERROR "CPack gave no staging directory")
  endif()
  set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
  file(GLOB pages "${root}/@CMAKE_INSTALL_MANDIR@/man1/*.1")
  if(NOT pages)
    message(FATAL_ERROR "no manual pages in ${root}/@CMAKE_INSTALL_MANDIR@/man1")
  endif()
  foreach(file IN LISTS pages ITEMS "${root}/@CMAKE_INSTALL_DOCDIR@/changelog")
    execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "gzip ${file} failed: ${status}")
    endif()
  endforeach()
  file(REMOVE_RECURSE "${root}/@ORVENDA_UNINSTALL_DIR@")
  # Copied, not file(INSTALL)ed: CPack has set DESTDIR to the staging tree.
  file(MAKE_DIRECTORY "${root}/@CMAKE_INSTALL_DATADIR@/lintian/overrides")
  file(COPY_FILE "@PROJECT_SOURCE_DIR@/cmake/debian/lintian-overrides"
       "${root}/@CMAKE_INSTALL_DATADIR@/lintian/overrides/@CPACK_PACKAGE_NAME@")
  file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY "${entry}" OR entry MATCHES "/@CMAKE_INSTALL_BINDIR@/[^/]*$")
      file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
           GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    else()
      file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endif()
  endforeach()
endif()
]])
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/cpack-debian-tree.cmake)
# CPack gives the package's ar members the mode its umask leaves: repacked,
# they get the time, owner and mode dpkg-deb would give them.
include(${PROJECT_SOURCE_DIR}/cmake/repack.cmake)
orvenda_repack_after_cpack(DEB repack-deb.py package)

set(CPACK_SOURCE_GENERATOR "TGZ")
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/out/" "/Testing/")

include(CPack)
