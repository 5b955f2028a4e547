// The clipper: it names the window a primary surface is shown in.
#pragma once

#include <atomic>

#include "platform/com.h"
#include "platform/ddraw.h"

namespace platform::ddraw {

class Clipper final : public platform::RefCounted<IDirectDrawClipper> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;
    HRESULT SetHWnd(DWORD, HWND window) override {
        m_window.store(window);
        return DD_OK;
    }
    HWND window() const { return m_window.load(); }

private:
    std::atomic<HWND> m_window{nullptr};
};

}  // namespace platform::ddraw
