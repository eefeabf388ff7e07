// The list demonstration: builds one list step by step, writes it after each
// step and waits for a key at three points.
#pragma once

#include "console.h"

void runListDemo(Console& console);
