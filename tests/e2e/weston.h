// weston for the tests: a private Wayland compositor on a headless output.
#pragma once

#include <map>
#include <string>

#include "harness.h"

namespace e2e {

// A private Wayland compositor: weston, headless, drawing with pixman onto one
// output of one colour (kBackground), optionally with Xwayland.
class Compositor {
public:
    static constexpr Rgb kBackground{0x20, 0x40, 0x80};
    static constexpr int kWidth = 1024, kHeight = 768;
    enum class X { None, Xwayland };

    explicit Compositor(X x = X::None);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // The variables that make a program its client, natively.
    std::map<std::string, std::string> clientEnvironment() const;
    // Xwayland's display; empty without it.
    const std::string& xDisplay() const { return m_xDisplay; }
    // The whole output, as the compositor last drew it.
    Picture capture() const;
    std::string log() const;

private:
    pid_t m_pid = -1;
    std::string m_root;
    std::string m_xDisplay;
};

}  // namespace e2e
