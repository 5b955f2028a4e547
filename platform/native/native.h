// The driver: what the service stand-ins that need the system (user, gdi,
// dsound, imaging) ask of Qt Gui and Widgets, X11, xcb, Wayland, PulseAudio
// and OpenAL. Only files in platform/native/ include those; the services talk
// to the system through this header and the popup menu's (popup_menu.h),
// which know no Windows value but the basic types.
//
// Contract:
// - Everything here belongs to the user-interface thread, except where a
//   function says "any thread".
// - Screen coordinates are the desktop's logical pixels.
// - A Window is a top-level window that tells its WindowSink about input (as
//   buttons, actions and keys), painting, its place and close requests; it
//   never decides anything itself, nor which window message an input becomes,
//   nor what it asks of the window manager, nor where our own keyboard move
//   takes it.
// - The display system's own part lives in a backend (backend.h), chosen once
//   at start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace platform {

// The pixels of a region, row by row, as [x0, x1) spans.
struct RegionSpan {
    int y;
    int x0;
    int x1;
};

}  // namespace platform

namespace platform::native {

// ---- Application and event loop ----

// Runs body with the application object alive and returns its result. The
// display backend is the user's choice (QT_QPA_PLATFORM, -platform); else
// native Wayland where a compositor answers and offers the layer shell, else
// X11 where an X server is reachable, else a plain Wayland window; with none
// it says so on standard error and returns 1, as it does, without running
// body, on a screen of fewer than 15 bits of colour.
int WithApplication(int& argc, char** argv, const std::function<int()>& body);
// Creates a headless application object for tests unless one exists; it lives
// as long as the process.
void StartHeadlessApplication();
bool ApplicationRunning();
// Runs the main event loop until the last window is gone.
int RunEventLoop();

// A nested event loop for a modal dialog.
class ModalLoop {
public:
    ModalLoop();
    ~ModalLoop();
    void Run();
    void Quit();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Runs the callback on the user-interface thread from the event loop, after
// delayMilliseconds; any thread.
void RunOnUiThread(std::function<void()> callback, int delayMilliseconds = 0);

// A single-shot timer on the user-interface thread.
class Timer {
public:
    explicit Timer(std::function<void()> onTimeout);
    ~Timer();
    void Start(int milliseconds);
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// ---- The program's own variables ----

// Sets a variable that Qt or the sound libraries read, for this process
// alone; with keepUsers a value the user gave stays. Any thread.
void SetOwnVariable(const char* name, const char* value, bool keepUsers);
// This process's environment ("NAME=value") with each variable SetOwnVariable
// changed given back as the user had it, set or not, for the programs the
// clock starts: the user's browser is no event sound of the clock's, nor
// a Qt program one on the clock's platform. Any thread.
std::vector<std::string> UsersEnvironment();

// ---- The end of the session ----

// Calls onEnd on the user-interface thread when the session ends in order
// (SIGTERM, SIGINT or SIGHUP, or the session manager's order to end), after
// closing message boxes and popups.
void WhenSessionEnds(std::function<void()> onEnd);
// Calls onSave on the user-interface thread when the session manager asks the
// program to keep its data: at a log-out, before it tells the program to end
// (which then ends as a close by the window manager does), and at a
// checkpoint, after which the session goes on.
void WhenSessionSaves(std::function<void()> onSave);
// Once a window has been shown, calls rescue on the user-interface thread when
// the connection to the display has broken, just before the process ends with
// status 1: nothing can be shown any more, only kept.
void WhenDisplayLost(std::function<void()> rescue);

// ---- Screens and the pointer ----

POINT CursorPosition();
void MoveCursor(POINT to);
// The pointer over the program's windows: busy (working, still answering), or
// each window's own.
void ShowBusyCursor(bool busy);
// The primary screen, whole and without panels.
RECT PrimaryScreenRect();
RECT PrimaryWorkArea();
// Every connected screen, the primary first: whole and without panels.
struct ScreenArea {
    RECT whole;
    RECT work;
};
std::vector<ScreenArea> Screens();
// The screen's bits per pixel (8, 16 or 32); 32 without a screen.
int ScreenDepth();

// ---- Windows ----

// Input as the system reports it, before any window message is made of it.
enum class MouseButton { NoButton, Left, Right, Other };
enum class MouseAction { Press, Release, DoubleClick, Move };
struct MouseInput {
    MouseAction action;
    MouseButton button;  // NoButton for a move
    POINT screen;
    POINT client;  // the window's own point
};
// The keys a window or a popup menu tells about; Letter carries the upper-case
// letter.
enum class KeyName { Escape, Enter, Left, Right, Up, Down, Home, End, F4, Letter };
struct KeyInput {
    KeyName name;
    char letter = 0;
    bool alt = false;
};

class WindowSink {
public:
    virtual void Mouse(const MouseInput& input) = 0;
    virtual void PointerLeft() = 0;
    virtual void Key(const KeyInput& input) = 0;
    virtual void Paint() = 0;
    virtual void CloseRequested() = 0;
    virtual void PlaceChanged(RECT rect) = 0;
    // Local files dropped on a window that accepts them, at the window point.
    virtual void FilesDropped(const std::vector<std::string>& /*paths*/, POINT /*client*/) {}

protected:
    ~WindowSink() = default;
};

// What a window asks of the window manager; which windows ask what is the
// caller's choice.
struct WindowFlags {
    bool frameless = false;
    bool topmost = false;
    bool noTaskbarEntry = false;  // a utility window, without a task-bar button
    bool onEveryWorkspace = false;
};

class Icon;
// An icon from the bytes of a PNG file; null when unreadable. (Naming the
// format keeps Qt from loading every image plugin to guess it.)
std::shared_ptr<Icon> IconFromBytes(const void* bytes, std::size_t size);

class Window {
public:
    explicit Window(WindowSink& sink);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void SetFlags(const WindowFlags& flags);
    // Makes the window its owner's own, before it is first shown: a dialog
    // transient for the owner (kept above it), with no task-bar or pager entry.
    // The owner outlives it.
    void SetOwner(const Window& owner);
    void Show();
    void Hide();
    bool Visible() const;
    void Raise();
    void Move(int x, int y);
    void Resize(int width, int height);
    RECT Rect() const;
    void SetTitle(const std::string& utf8);
    void SetIcon(const std::shared_ptr<Icon>& icon);
    // An empty span list removes the shape.
    void SetShape(const std::vector<RegionSpan>& spans);
    // The window follows the pointer from now on while the left button is held:
    // moved by the window manager where it can, else by us.
    void BeginMoveByMouse();
    // Hands the interactive move from the keyboard to the window manager, with
    // the pointer at `cursor`; false where it offers none, and the caller moves
    // the window itself.
    bool BeginWindowManagersKeyboardMove(POINT cursor);
    // Takes the pointer and the keyboard for the window while it moves it
    // itself, or gives them back; nothing where the system lets only popups
    // grab (Wayland).
    void GrabInput(bool grab);
    // Whether files dragged from a file manager may be dropped on the window.
    void AcceptFiles(bool accept);
    // Paints the stored picture; only while the sink's Paint runs.
    void PaintStoredPicture();
    // For tests: the window as an expose paints it into a transparent ARGB
    // buffer, row by row.
    std::vector<std::uint32_t> PaintedPixels(int* width, int* height);
    // The X11 window id, 0 when not on X11 or not yet mapped; any thread.
    unsigned long NativeId() const;
    // Keeps a block of XRGB pixels as the content of the window, whose size is
    // given (both in logical pixels), opaque, for repaints, which show it scaled
    // by the screen's device pixel ratio (whole ratios by pixel replication,
    // others smoothly). Any thread; never waits for the user-interface thread.
    void StorePicture(SIZE windowSize, int x, int y, const std::uint32_t* xrgb, int width, int height,
                      int strideInPixels);
    // Stores the block and puts it on the screen, scaled alike and clipped to
    // the shape: from shared memory where it can, else through a repaint.
    // Callers ask Seen first: nothing need be shown while nobody can see the
    // window. Any thread; never waits for the user-interface thread.
    void Present(SIZE windowSize, int x, int y, const std::uint32_t* xrgb, int width, int height, int strideInPixels);
    // Any thread.
    void RequestRepaint();
    // False while nobody can see the window: unmapped (another desktop,
    // minimised), fully covered, or hidden by the window manager; where that
    // cannot be told (not X11, no shared memory), true. Any thread; never waits.
    bool Seen();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// ---- Tool tips and message boxes ----

// Shows the tool tip text at a screen point, beside the owner's window (none:
// unknown), until HideToolTip; showing again replaces the text.
void ShowToolTip(POINT at, const std::string& utf8, const Window* owner);
void HideToolTip();

// A modal box with an OK button, or Yes and No; Ctrl+C copies its caption and
// text. The owner's (null: none) box is transient for it: above it, even a
// topmost one. True for OK or Yes.
enum class BoxIcon { None, Error, Question, Information };
bool ShowMessageBox(const std::string& caption, const std::string& text, BoxIcon icon, bool yesNo,
                    const Window* owner);

// ---- Desktop colours ----

enum class DesktopColorRole {
    MenuBackground,
    MenuText,
    MenuHighlight,
    MenuHighlightText,
    DialogBackground,
    DialogText
};
struct Rgb {
    std::uint8_t red, green, blue;
};
// The colour of the widget palette of the desktop's menus or dialogs; Qt's
// default light palette before the application exists.
Rgb DesktopColor(DesktopColorRole role);

// ---- Fonts and text ----

struct FontRequest {
    std::string family;  // looked up through fontconfig; a sans face when missing
    int pixelHeight = 12;
    bool cellHeight = false;  // pixelHeight is ascent + descent, not the em height
    int weight = 400;         // 1 to 1000
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

struct FontMetrics {
    int ascent = 0;
    int descent = 0;
    int averageCharWidth = 0;
    std::string family;  // the face actually used
};

// All zero without an application object.
FontMetrics MeasureFont(const FontRequest& font);
// The advance of a piece of UTF-8 text, in pixels.
int TextWidth(const FontRequest& font, const std::string& utf8);

// A piece of text with its left end and baseline in a mask's pixels.
struct TextRun {
    std::string utf8;
    int x;
    int baseline;
};
// The antialiased coverage (0 to 255) of the runs drawn in the font, as a
// width x height mask, row by row; all zero without an application object.
std::vector<std::uint8_t> RasteriseText(const FontRequest& font, const std::vector<TextRun>& runs, int width,
                                        int height);

// ---- Pictures (Qt's image readers) ----

enum class PictureKind { Unknown, Gif, WebP, Png, WebPWithoutReader };
// What Qt's readers take the bytes for, without decoding them. Any thread.
PictureKind ProbePicture(const std::string& bytes);
// Decodes the frames in order, each the whole picture as ARGB words (alpha not
// premultiplied) with its time in milliseconds, until the callback says false;
// false when a frame cannot be decoded or there is none. Any thread.
bool DecodePictureFrames(const std::string& bytes,
                         const std::function<bool(const std::uint32_t* argb, int width, int height,
                                                  int delayMilliseconds)>& frame);

// ---- Audio (the desktop's sound server, else OpenAL Soft) ----

// One playing voice of a device: 8- or 16-bit PCM, mono or stereo.
class AudioVoice {
public:
    virtual ~AudioVoice() = default;
    // Replaces the voice's samples; a playing voice goes on where it was.
    virtual bool Upload(const void* bytes, std::size_t size) = 0;
    virtual bool Play(bool looping, std::size_t fromByte) = 0;
    // Stops and returns the byte it had reached.
    virtual std::size_t Stop() = 0;
    virtual bool Playing() = 0;
    virtual bool Seek(std::size_t byte) = 0;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual bool Connected() = 0;
    // Null when the format is unsupported or the voice cannot be made.
    virtual std::unique_ptr<AudioVoice> CreateVoice(int channels, int bitsPerSample, int samplesPerSecond) = 0;
};

bool AudioFormatSupported(int channels, int bitsPerSample);
// The default output device; null when there is none. Any thread. A sound
// server that takes the connection and does not answer gives none either, and
// OpenAL Soft is not asked then, since it would wait on the same server far
// longer. givenUp is asked while the server is awaited: once it says true,
// the open ends with null within some ten milliseconds.
std::unique_ptr<AudioDevice> OpenDefaultAudioDevice(const std::function<bool()>& givenUp);

}  // namespace platform::native
