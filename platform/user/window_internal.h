// A platform window's state, shared by the window manager's files. The native
// window tells it about input, painting and its place.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/native/native.h"
#include "platform/user/keyboard_move.h"
#include "platform/window.h"

struct HWND__ final : platform::native::WindowSink {
    // A top-level window; a control has a parent and no native window.
    HWND__(WindowProcedure procedure, PreTranslateHook preTranslate, void* owner, HWND parent = nullptr);
    ~HWND__();

    // Tells a window from a later one that the allocator put at the same address.
    const std::uint64_t serial;
    WindowProcedure procedure;
    PreTranslateHook preTranslate;
    void* owner;
    DWORD style = 0;
    DWORD exStyle = 0;
    bool topmost = false;
    // A disabled window takes no mouse or keyboard input, nor dropped files.
    bool enabled = true;
    bool acceptsFiles = false;
    HRGN region = nullptr;

    // Read by any thread (GetWindowRect never waits for the user-interface thread).
    mutable std::mutex geometryMutex;
    RECT rect{0, 0, 0, 0};

    // A control's dialog, and a dialog's controls (bottom of the Z order first).
    HWND parent = nullptr;
    std::vector<HWND> children;
    UINT controlId = 0;
    std::string text;
    HFONT font = nullptr;     // not owned
    HBITMAP image = nullptr;  // a picture control's bitmap, owned
    bool visible = false;
    // Controls are drawn into their dialog's picture when it is next painted.
    bool composeNeeded = false;
    // Stamped at each presentation or composition of the controls, from one
    // count for all windows: a later window at the same address never shows
    // the stamp of an earlier one.
    std::atomic<std::uint64_t> pictureWrites{0};
    std::uint64_t NotePictureWrite();

    // Top-level windows only.
    std::unique_ptr<platform::native::Window> native;
    HWND ownerWindow = nullptr;  // the window that owns this one, if any
    // Ours where the system's window manager offers no move from the keyboard.
    platform::KeyboardMove keyboardMove;

    bool isControl() const { return parent != nullptr; }
    bool onEveryWorkspace() const;
    void applyFlags();
    void beginKeyboardMove(POINT cursor);
    // Asks for the controls to be drawn again.
    void invalidate();

    void Mouse(const platform::native::MouseInput& input) override;
    void PointerLeft() override;
    void Key(const platform::native::KeyInput& input) override;
    void Paint() override;
    void CloseRequested() override;
    void PlaceChanged(RECT placed) override;
    void FilesDropped(const std::vector<std::string>& paths, POINT client) override;

private:
    // Input goes through the owner's hook first (the dialog loop's PreTranslateMessage).
    void route(MSG& message);
    void carryOut(const platform::KeyboardMove::Step& step);
};
