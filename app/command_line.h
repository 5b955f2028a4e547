// The command line, answered before the framework starts so that --help and
// --version work without a display. The clock itself takes no arguments.
#pragma once

#include <optional>
#include <ostream>

// The exit code when the command line is answered here (help, version, a
// mistake in it); nothing when the clock should start.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
