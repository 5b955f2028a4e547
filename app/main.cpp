#include <iostream>

#include "app/clock_app.h"
#include "app/command_line.h"

// The one application object, constructed before the framework starts.
ClockApp theApp;

int main(int argc, char** argv) {
    if (const auto exitCode = AnswerCommandLine(argc, argv, std::cout, std::cerr)) return *exitCode;
    return AfxWinMain(argc, argv);
}
