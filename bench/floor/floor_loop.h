// The floors' loop, shared by the bare program and the one in Qt: one window,
// one MIT-SHM image, each frame written, put, flushed, then 100 ms of sleep;
// or, for a clock out of sight, only the sleep.
#pragma once

namespace floor_loop {

// Runs until the process is killed; ends it with status 1 without a display.
[[noreturn]] void Run(bool sleepOnly);

// Whether the word is one of the program's arguments.
bool Asked(int argc, char** argv, const char* word);

}  // namespace floor_loop
