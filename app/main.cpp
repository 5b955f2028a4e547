#include "app/clock_app.h"

// The one application object, constructed before the framework starts.
ClockApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
