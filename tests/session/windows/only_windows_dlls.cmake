# Fails unless every program named in PROGRAMS (separated by |) imports only DLLs
# that come with Windows itself: the builds are fully static, so neither the
# C++ runtime nor winpthread is a DLL beside them.
#   cmake -DOBJDUMP=... -DPROGRAMS=a.exe|b.exe -P only_windows_dlls.cmake
cmake_minimum_required(VERSION 3.25)
set(windows_dlls kernel32.dll msvcrt.dll ucrtbase.dll user32.dll advapi32.dll ws2_32.dll
    shell32.dll ole32.dll bcrypt.dll ntdll.dll)
string(REPLACE "|" ";" programs "${PROGRAMS}")
foreach(program IN LISTS programs)
  execute_process(COMMAND ${OBJDUMP} -p ${program} OUTPUT_VARIABLE headers
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${program} failed")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
  if(NOT imports)
    message(FATAL_ERROR "${program}: no imports found")
  endif()
  foreach(import IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll "${import}")
    string(TOLOWER "${dll}" dll)
    if(NOT dll IN_LIST windows_dlls AND NOT dll MATCHES "^api-ms-win-")
      message(FATAL_ERROR "${program} needs ${dll}, which Windows does not have")
    endif()
  endforeach()
  message(STATUS "${program}: ${imports}")
endforeach()
