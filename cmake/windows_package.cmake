# What a Windows build installs, and the zip CPack makes of it: both
# programs, a README for Windows users, the licence and the example
# sessions, all in one folder. Text files get Windows line ends; the example
# sessions stay byte for byte as tarnel reads and writes them.
install(TARGETS tarnel lirrow RUNTIME DESTINATION .)
foreach(text IN ITEMS cmake/windows/README.txt LICENSE)
  get_filename_component(name ${text} NAME_WE)
  configure_file(${PROJECT_SOURCE_DIR}/${text} ${PROJECT_BINARY_DIR}/windows/${name}.txt
                 @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/windows/${name}.txt DESTINATION .)
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples
        FILES_MATCHING PATTERN "*.keys" PATTERN "*.out")

set(CPACK_GENERATOR "ZIP")
set(CPACK_PACKAGE_NAME "orvenda")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME "orvenda-${PROJECT_VERSION}-win64")
set(CPACK_STRIP_FILES ON)
# The linker leaves the executables' header time zero (CMakeLists.txt), but
# Debian's mingw-w64 strip writes one again: SOURCE_DATE_EPOCH, or the
# current time when it is unset. Set to 0 while CPack installs and strips,
# it keeps the header's time zero.
file(WRITE ${PROJECT_BINARY_DIR}/cpack-windows-project.cmake "set(ENV{SOURCE_DATE_EPOCH} 0)\n")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack-windows-project.cmake)
# The zip CPack packs carries its packer's times, owner and folder order:
# repacked, it follows from the files alone.
include(${PROJECT_SOURCE_DIR}/cmake/repack.cmake)
orvenda_repack_after_cpack(ZIP repack-zip.py windows)
include(CPack)
