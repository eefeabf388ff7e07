// What each program writes for a session, run in-process: the reference for
// what the real binary must write through a pipe or a file.
#pragma once

#include <string>

#include "command_loop.h"
#include "demo.h"
#include "scripted_console.h"

inline std::string tarnelScreen(const std::string& keys) {
  ScriptedConsole console(keys);
  runTarnel(console);
  return console.output();
}

inline std::string lirrowScreen() {
  ScriptedConsole console("");
  runListDemo(console);
  return console.output();
}
