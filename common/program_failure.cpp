#include "program_failure.h"

#include <cstdio>
#include <exception>
#include <new>

#include "output_sink.h"

namespace {

// Puts the finished screens on the screen before a fatal error is reported;
// a second failure while doing so changes nothing about that report.
void flushWhatWasComposed(Console& console) {
  try {
    console.flush();
  } catch (...) {  // NOLINT(bugprone-empty-catch): the first error is the one reported
  }
}

}  // namespace

int runCatchingFailure(Console& console, const std::function<int(Console&)>& program,
                       Failure& failure) {
  try {
    const int status = program(console);
    console.flush();
    return status;
  } catch (const OutputError& error) {
    failure = error.what();  // what the output still took is written
  } catch (const std::bad_alloc&) {
    failure = "out of memory";
    flushWhatWasComposed(console);
  } catch (const std::exception& error) {  // a failed read among them
    failure = error.what();
    flushWhatWasComposed(console);
  }
  return 1;
}

void writeToStandardError(const char* programName, const std::string& reason) {
  static_cast<void>(std::fprintf(stderr, "%s: %s\n", programName, reason.c_str()));
}

int runReportingFailure(const char* programName, const std::function<int(Failure&)>& run,
                        const FailureReport& report) {
  Failure failure;
  int status = 1;
  try {
    status = run(failure);
  } catch (const std::bad_alloc&) {
    failure = "out of memory";
  } catch (const std::exception& error) {
    failure = error.what();
  }
  if (failure) {
    report(programName, *failure);
    return 1;
  }
  return status;
}
