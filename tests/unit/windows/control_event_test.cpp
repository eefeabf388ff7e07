// Every control event that ends a console program ends this one, once the
// console is restored; any other goes on to the next handler. Wine sends
// Ctrl-C, but refuses Ctrl-Break, and no test can close its window, log off
// or shut down, so the choice is checked here, event by event.
#include "control_event.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct EventCase {
  const char* name;
  DWORD event;
  bool ends;
};

void PrintTo(const EventCase& c, std::ostream* os) {
  *os << c.name;
}

class ControlEventEndsProgram : public ::testing::TestWithParam<EventCase> {};

TEST_P(ControlEventEndsProgram, OnlyForTheEventsThatEndAConsoleProgram) {
  EXPECT_EQ(controlEventEndsProgram(GetParam().event), GetParam().ends);
}

INSTANTIATE_TEST_SUITE_P(Events, ControlEventEndsProgram,
                         ::testing::Values(EventCase{"CtrlC", CTRL_C_EVENT, true},
                                           EventCase{"CtrlBreak", CTRL_BREAK_EVENT, true},
                                           EventCase{"Close", CTRL_CLOSE_EVENT, true},
                                           EventCase{"LogOff", CTRL_LOGOFF_EVENT, true},
                                           EventCase{"Shutdown", CTRL_SHUTDOWN_EVENT, true},
                                           // No such events (3 and 4 are unused), and one from a
                                           // later system.
                                           EventCase{"Unused3", 3, false},
                                           EventCase{"Unused4", 4, false},
                                           EventCase{"Unknown7", 7, false}),
                         [](const ::testing::TestParamInfo<EventCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
