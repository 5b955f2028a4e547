// A platform window's state, shared by the window manager's files. The native
// window tells it about input, painting and its place.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/native/native.h"
#include "platform/window.h"

struct HWND__ final : platform::native::WindowSink {
    HWND__(WindowProcedure procedure, PreTranslateHook preTranslate, void* owner);
    ~HWND__();

    // Tells a window from a later one that the allocator put at the same address.
    const std::uint64_t serial;
    WindowProcedure procedure;
    PreTranslateHook preTranslate;
    void* owner;
    DWORD style = 0;
    DWORD exStyle = 0;
    bool topmost = false;
    // A disabled window takes no mouse or keyboard input.
    bool enabled = true;
    HRGN region = nullptr;

    // Read by any thread (GetWindowRect never waits for the user-interface thread).
    mutable std::mutex geometryMutex;
    RECT rect{0, 0, 0, 0};

    platform::native::Window native;

    void applyFlags();

    void Mouse(UINT nonClientMessage, UINT clientMessage, POINT screen, POINT client) override;
    void PointerLeft() override;
    void Key(UINT virtualKey, bool alt) override;
    void Paint() override;
    void CloseRequested() override;
    void PlaceChanged(RECT placed) override;

private:
    // Input goes through the owner's hook first (the dialog loop's PreTranslateMessage).
    void route(MSG& message);
};
