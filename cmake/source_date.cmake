# The one time a build writes into what it makes: SOURCE_DATE_EPOCH, the
# seconds since 1970 of the source's last change. The manual pages' date,
# the Debian changelog's date and every time inside the packages and zips
# follow it, so that the same commit gives the same bytes whenever it is
# built. Taken from the environment when it is set, else from the time of
# the commit checked out, else from cmake/commit-time.txt, which git archive
# fills in (export-subst) in a source tarball.
#
# Sets ORVENDA_SOURCE_DATE_EPOCH, ORVENDA_SOURCE_DATE (2026-12-16, for the
# manual pages) and ORVENDA_SOURCE_DATE_RFC2822 (Wed, 16 Dec 2026 12:00:00
# +0000, for the Debian changelog), all in UTC.
set(ORVENDA_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(ORVENDA_SOURCE_DATE_EPOCH STREQUAL "")
  find_package(Git QUIET)
  if(GIT_FOUND AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
    execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
                    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                    OUTPUT_VARIABLE ORVENDA_SOURCE_DATE_EPOCH
                    OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
  endif()
endif()
if(ORVENDA_SOURCE_DATE_EPOCH STREQUAL "")
  file(STRINGS "${PROJECT_SOURCE_DIR}/cmake/commit-time.txt" ORVENDA_SOURCE_DATE_EPOCH
       REGEX "^[0-9]+$")
endif()
if(NOT ORVENDA_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR
          "No source date: this is neither a git checkout nor a tarball made by git archive. "
          "Set SOURCE_DATE_EPOCH to the seconds since 1970 of the source's last change.")
endif()

# string(TIMESTAMP) reads the time from SOURCE_DATE_EPOCH. Names of days and
# months are spelled here: strftime's would follow the locale.
set(ENV{SOURCE_DATE_EPOCH} "${ORVENDA_SOURCE_DATE_EPOCH}")
string(TIMESTAMP ORVENDA_SOURCE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP weekday "%w" UTC)
string(TIMESTAMP month "%m" UTC)
string(TIMESTAMP day_and_time "%d|%Y %H:%M:%S" UTC)
set(names Sun Mon Tue Wed Thu Fri Sat)
list(GET names ${weekday} weekday)
set(names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
math(EXPR month "${month} - 1")
list(GET names ${month} month)
string(REPLACE "|" " ${month} " day_and_time "${day_and_time}")
set(ORVENDA_SOURCE_DATE_RFC2822 "${weekday}, ${day_and_time} +0000")
unset(names)
unset(weekday)
unset(month)
unset(day_and_time)
message(STATUS "Source date: ${ORVENDA_SOURCE_DATE_RFC2822} (SOURCE_DATE_EPOCH=${ORVENDA_SOURCE_DATE_EPOCH})")
