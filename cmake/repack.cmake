# CPack packs with its packer's times, owner and member order. After CPack
# makes a package, a repacker of cmake/ rewrites those headers so that the
# package follows from its files and the source date alone.

# orvenda_repack_after_cpack(GENERATOR REPACKER BOOTSTRAP_GROUP)
#   Has CPack run `python3 cmake/REPACKER SOURCE_DATE_EPOCH PACKAGE` on each
#   package it makes with GENERATOR, and fail when a repack fails. python3 is
#   needed only then; `tools/bootstrap BOOTSTRAP_GROUP` installs it.
function(orvenda_repack_after_cpack generator repacker bootstrap_group)
  find_program(ORVENDA_PYTHON3 python3)
  get_filename_component(name ${repacker} NAME_WE)
  set(script ${PROJECT_BINARY_DIR}/cpack-${name}.cmake)
  file(CONFIGURE OUTPUT ${script} @ONLY CONTENT [[
if(CPACK_GENERATOR STREQUAL "@generator@")
  if(NOT EXISTS "@ORVENDA_PYTHON3@")
    message(FATAL_ERROR "python3 is needed to pack the @generator@ package (tools/bootstrap @bootstrap_group@ installs it)")
  endif()
  foreach(package IN LISTS CPACK_PACKAGE_FILES)
    execute_process(COMMAND "@ORVENDA_PYTHON3@" "@PROJECT_SOURCE_DIR@/cmake/@repacker@"
                            "@ORVENDA_SOURCE_DATE_EPOCH@" "${package}"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "repacking ${package} failed: ${status}")
    endif()
  endforeach()
endif()
]])
  set(CPACK_POST_BUILD_SCRIPTS ${script} PARENT_SCOPE)
endfunction()
