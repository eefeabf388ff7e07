// The argument and environment lists of a program a test starts, built
// before fork: between fork and exec the child may only call
// async-signal-safe functions, which rules out setenv and malloc.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Variables set on top of the inherited environment; an empty value removes
// the variable instead.
using EnvironmentChanges = std::vector<std::pair<std::string, std::string>>;

// The inherited environment with changes made, as "NAME=value" entries.
std::vector<std::string> environmentWith(const EnvironmentChanges& changes);

// Pointers to the strings, then a null pointer: argv or envp for execve.
// They stay valid while the strings are neither changed nor destroyed.
std::vector<char*> pointersTo(std::vector<std::string>& strings);

}  // namespace testsupport
