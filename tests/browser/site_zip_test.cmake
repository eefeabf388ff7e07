# Packs the site's zip (the web-zip target) and checks it with check-zip.
#   cmake -DBUILD=build-web -DCHECK=tests/browser/check-zip -DZIP=ZIP -P site_zip_test.cmake
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target web-zip RESULT_VARIABLE packed)
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "the web-zip target failed")
endif()
execute_process(COMMAND ${CHECK} ${ZIP} RESULT_VARIABLE checked)
if(NOT checked EQUAL 0)
  message(FATAL_ERROR "check-zip failed")
endif()
