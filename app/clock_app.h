// The application object: fixes where the settings live and runs the clock
// window for the whole life of the process.
#pragma once

#include "platform/framework.h"

class ClockApp : public CWinApp {
public:
    ClockApp();

    BOOL InitInstance() override;
    void WinHelp(DWORD_PTR data, UINT command) override;
};
