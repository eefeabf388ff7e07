# Checks the source date that cmake/source_date.cmake takes from the Debian
# changelog's newest entry, in a tree with no git, no SOURCE_DATE_EPOCH and
# no date from git archive: the seconds since 1970, and the date in UTC that
# the packaged changelog gets. The cases are where a count of days goes
# wrong first: a leap day, January and February (counted with the year
# before), the first of March, offsets on both sides of UTC, and a year
# divisible by 100 but not by 400 in between.
#   cmake -DSOURCE_DIR=REPOSITORY -DWORK_DIR=SCRATCH -P changelog_date_test.cmake
set(cases
    "Wed, 16 Dec 2026 12:00:00 +0000|1797422400|Wed, 16 Dec 2026 12:00:00 +0000"
    "Tue, 29 Feb 2028 23:59:59 +0200|1835474399|Tue, 29 Feb 2028 21:59:59 +0000"
    "Sat, 01 Jan 2000 00:00:00 -0130|946690200|Sat, 01 Jan 2000 01:30:00 +0000"
    "Thu, 01 Mar 2029 05:06:07 +0000|1867035967|Thu, 01 Mar 2029 05:06:07 +0000"
    "Mon, 31 Jan 1972 01:00:00 +0100|65664000|Mon, 31 Jan 1972 00:00:00 +0000"
    "Mon, 01 Mar 2100 00:00:00 +0000|4107542400|Mon, 01 Mar 2100 00:00:00 +0000"
    "Thu, 01 Jan 1970 00:00:00 +0000|0|Thu, 01 Jan 1970 00:00:00 +0000")
set(PROJECT_SOURCE_DIR "${WORK_DIR}/tree")
set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 written)
  list(GET fields 1 expected_epoch)
  list(GET fields 2 expected_date)
  file(REMOVE_RECURSE "${PROJECT_SOURCE_DIR}")
  file(MAKE_DIRECTORY "${PROJECT_SOURCE_DIR}/cmake/debian")
  # As in a checkout: the line git archive fills in, not filled in.
  file(WRITE "${PROJECT_SOURCE_DIR}/cmake/commit-time.txt" "$Format:%ct$\n")
  # The newest entry first, an older one after it.
  file(WRITE "${PROJECT_SOURCE_DIR}/cmake/debian/changelog"
       "orvenda (1.2) unstable; urgency=low\n\n  * The newest.\n\n"
       " -- Orvenda developers <devel@orvenda.invalid>  ${written}\n\n"
       "orvenda (1.1) unstable; urgency=low\n\n  * An older one.\n\n"
       " -- Orvenda developers <devel@orvenda.invalid>  Sat, 05 Dec 2026 08:00:00 +0000\n")
  # The module sets it for string(TIMESTAMP); each case starts without it.
  unset(ENV{SOURCE_DATE_EPOCH})
  include("${SOURCE_DIR}/cmake/source_date.cmake")
  if(NOT ORVENDA_SOURCE_DATE_EPOCH STREQUAL expected_epoch
     OR NOT ORVENDA_SOURCE_DATE_RFC2822 STREQUAL expected_date)
    message(SEND_ERROR "changelog dated \"${written}\": SOURCE_DATE_EPOCH ${ORVENDA_SOURCE_DATE_EPOCH},"
                       " date \"${ORVENDA_SOURCE_DATE_RFC2822}\";"
                       " expected ${expected_epoch}, \"${expected_date}\"")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
file(REMOVE_RECURSE "${PROJECT_SOURCE_DIR}")
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} changelog dates read wrong")
endif()
