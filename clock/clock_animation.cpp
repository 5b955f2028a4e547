// The animation thread: ten frames a second of face, character and hands.
#include <string>

#include "clock/clock_dialog.h"
#include "platform/datetime.h"

namespace {
constexpr DWORD kFramePeriodMs = 100;
// Pixels in a sprite's key colour are left out of the copy, so what was drawn before shows
// through; the wait flag retries while the blitter is busy.
constexpr DWORD kComposeFlags = DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT;

bool isSignalled(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

// The user's long date, one space, and the time.
std::string LongDateAndTime(const SYSTEMTIME& time) {
    // Both lengths count a terminating null. A date of 20 characters and a time of 8 give 21 and
    // 9: the buffer holds 30, the date's null at index 20 becomes the space, and the last null is
    // cut off, leaving 29.
    const int dateLength = GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &time, nullptr, nullptr, 0);
    const int timeLength = GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &time, nullptr, nullptr, 0);
    if (dateLength <= 0 || timeLength <= 0) return std::string();
    std::string text(static_cast<std::size_t>(dateLength + timeLength), '\0');
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &time, nullptr, text.data(), dateLength);
    GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &time, nullptr, text.data() + dateLength, timeLength);
    text[static_cast<std::size_t>(dateLength - 1)] = ' ';
    text.resize(static_cast<std::size_t>(dateLength + timeLength - 1));
    return text;
}

}  // namespace

// Refuses while m_threadIdle is unsignalled, so that two loops never run at once. Both events are
// reset before the thread exists: a leftover stop signal would end the new loop at once.
BOOL ClockDialog::StartAnimation() {
    if (!m_threadIdle || !m_stopEvent) return FALSE;
    if (!isSignalled(m_threadIdle)) return FALSE;
    if (m_thread) CloseHandle(m_thread);
    m_thread = nullptr;
    ResetEvent(m_stopEvent);
    ResetEvent(m_threadIdle);
    m_thread = CreateThread(nullptr, 0, &ClockDialog::AnimationThreadProc, this, 0, nullptr);
    if (!m_thread) return FALSE;
    SetThreadPriority(m_thread, THREAD_PRIORITY_ABOVE_NORMAL);
    return TRUE;
}

// Waits for the thread itself to end, so that OnCancel can then close the events and release the
// sprites the loop uses.
void ClockDialog::StopAnimation() {
    if (!m_threadIdle || !m_stopEvent || !m_thread) return;
    SetEvent(m_stopEvent);
    WaitForSingleObject(m_thread, INFINITE);
}

DWORD ClockDialog::AnimationThreadProc(LPVOID window) {
    auto* dialog = static_cast<ClockDialog*>(window);
    if (!dialog || !dialog->m_threadIdle || !dialog->m_stopEvent) return 1;
    const DWORD exitCode = dialog->RunAnimationLoop();
    SetEvent(dialog->m_threadIdle);
    return exitCode;
}

DWORD ClockDialog::RunAnimationLoop() {
    while (!isSignalled(m_stopEvent)) {
        m_person.NextFrame(TRUE);
        TickFrame();
        Sleep(kFramePeriodMs);
    }
    return 0;
}

BOOL ClockDialog::TickFrame() {
    // 60 is no real second or minute: the first frame therefore draws the hands, and a clock
    // started during minute 30 or 0 does not chime for it.
    static WORD s_lastSecond = 60;
    static WORD s_lastMinute = 60;

    SYSTEMTIME now;
    GetLocalTime(&now);
    if (now.wSecond != s_lastSecond) {
        m_toolTip.UpdateTipText(LongDateAndTime(now).c_str(), this, 0);
        DrawHands(now.wHour, now.wMinute, now.wSecond);
    }
    s_lastSecond = now.wSecond;

    if (((now.wMinute == 30 && s_lastMinute == 29) || (now.wMinute == 0 && s_lastMinute == 59)) &&
        m_soundOn.load(std::memory_order_relaxed)) {
        m_sound.Rewind();
        m_sound.Play(FALSE);
    }
    s_lastMinute = now.wMinute;

    // Later layers cover earlier ones. The hands layer is redrawn when the second changes but
    // copied on every frame.
    m_face.DrawFast(m_screen.GetBackBuffer(), kComposeFlags);
    m_person.DrawFast(m_screen.GetBackBuffer(), kComposeFlags);
    m_hands.DrawFast(m_screen.GetBackBuffer(), kComposeFlags);
    return m_screen.Present();
}
