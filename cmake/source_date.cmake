# The one time a build writes into what it makes: SOURCE_DATE_EPOCH, the
# seconds since 1970 of the source's last change. The manual pages' date,
# the Debian changelog's date and every time inside the packages and zips
# follow it, so that the same commit gives the same bytes whenever it is
# built. Taken from the environment when it is set, else from the time of
# the commit checked out, else from cmake/commit-time.txt, which git archive
# fills in (export-subst) in a source tarball, else from the date of the
# Debian changelog's newest entry.
#
# Sets ORVENDA_SOURCE_DATE_EPOCH, ORVENDA_SOURCE_DATE (2026-12-16, for the
# manual pages) and ORVENDA_SOURCE_DATE_RFC2822 (Wed, 16 Dec 2026 12:00:00
# +0000, for the Debian changelog), all in UTC.
set(ORVENDA_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(ORVENDA_SOURCE_DATE_EPOCH STREQUAL "" AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
  find_package(Git QUIET)
  if(GIT_FOUND)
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
# A copy of the tree with neither (a folder copied without .git): the date
# of the Debian changelog's newest entry, as Debian's own builds take it.
if(NOT ORVENDA_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  file(STRINGS "${PROJECT_SOURCE_DIR}/cmake/debian/changelog" trailer LIMIT_COUNT 1
       REGEX "^ -- .*>  ")
  set(date_pattern
      ">  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ([0-9]+):([0-9]+):([0-9]+) ([+-])([0-9][0-9])([0-9][0-9])$")
  if(NOT trailer MATCHES "${date_pattern}")
    message(FATAL_ERROR
            "No source date: this is no git checkout, no tarball made by git archive, and "
            "cmake/debian/changelog has no dated entry. Set SOURCE_DATE_EPOCH to the seconds "
            "since 1970 of the source's last change.")
  endif()
  set(names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND names "${CMAKE_MATCH_2}" month)
  # Days since 1970 of a civil date, counted from March so that the leap
  # day ends the year.
  set(year ${CMAKE_MATCH_3})
  if(month LESS 2)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR day_of_year "(153 * ((${month} + 10) % 12) + 2) / 5 + ${CMAKE_MATCH_1} - 1")
  math(EXPR era_year "${year} % 400")
  math(EXPR day_of_era "${era_year} * 365 + ${era_year} / 4 - ${era_year} / 100 + ${day_of_year}")
  math(EXPR days "${year} / 400 * 146097 + ${day_of_era} - 719468")
  math(EXPR ORVENDA_SOURCE_DATE_EPOCH
       "${days} * 86400 + ${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}
        - (${CMAKE_MATCH_7}1) * (${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60)")
  unset(trailer)
  unset(date_pattern)
  unset(month)
  unset(year)
  unset(day_of_year)
  unset(era_year)
  unset(day_of_era)
  unset(days)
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
