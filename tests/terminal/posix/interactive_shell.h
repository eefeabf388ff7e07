// An interactive bash on a pseudo-terminal, as a person starts programs
// from: it runs them as jobs, so Ctrl-Z stops them and fg brings them back.
// (A program started straight on a pseudo-terminal leads an orphaned
// process group, for which the kernel drops the stop of Ctrl-Z.)
#pragma once

#include "support/posix/pty_session.h"

namespace testsupport {

inline constexpr char kShellPrompt[] = "ready$ ";
inline constexpr char kShellPath[] = "/bin/bash";

// No start-up files, no history, no line-editor settings: a shell that only
// prompts with kShellPrompt.
inline PtySessionOptions interactiveShellOptions() {
  PtySessionOptions options;
  options.arguments = {"--norc", "--noprofile", "-i"};
  options.environment = {{"TERM", "xterm"},
                         {"LC_ALL", "C"},
                         {"PS1", kShellPrompt},
                         {"HISTFILE", "/dev/null"},
                         {"INPUTRC", "/dev/null"},
                         {"PROMPT_COMMAND", ""},
                         {"ENV", ""}};
  return options;
}

}  // namespace testsupport
