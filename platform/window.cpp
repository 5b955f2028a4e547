// The window manager stand-in on Qt widgets.
#include "platform/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/region.h"
#include "platform/resources.h"

// Turns Qt widget events into Windows-style messages and carries out the window calls the program
// makes on those widgets. Input events become a MSG that passes the owner's preTranslate hook and
// then SendMessageA, which calls the window's procedure; DefWindowProcA supplies the default
// behaviour, including painting, moving by the caption and closing. Frames take another path:
// StoreWindowPicture copies pixels into the window's picture, RequestWindowRepaint queues an
// update, and the resulting WM_PAINT draws the picture. A handle counts as a window only while it
// is in the live set, which has no lock, so calls that check it belong on the user-interface
// thread. Geometry and picture have a mutex each, and the native id is atomic, for use from other
// threads.
struct HICON__ {
    QIcon icon;
};

class NativeWidget;

struct HWND__ {
    // Owned; DestroyWindow deletes it while this struct still exists, because the widget's
    // handlers reach back through m_window.
    NativeWidget* widget = nullptr;
    WindowProcedure procedure = nullptr;
    PreTranslateHook preTranslate = nullptr;
    void* owner = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    bool topmost = false;
    // Owned once SetWindowRgn has accepted it; null means the window has its full rectangular
    // shape.
    HRGN region = nullptr;
    // Zero until ShowWindow first shows the window.
    std::atomic<unsigned long> nativeId{0};

    // Guards rect only. It is not recursive, so it must not be held across a widget call that can
    // end in recordGeometry.
    mutable std::mutex geometryMutex;
    RECT rect{0, 0, 0, 0};

    // Guards picture, which StoreWindowPicture writes and paintPicture reads.
    std::mutex pictureMutex;
    QImage picture;
};

namespace {

// Membership is what makes a handle valid: IsWindow looks the pointer up here without
// dereferencing it, so a destroyed handle can still be tested.
std::set<HWND>& liveWindows() {
    static std::set<HWND> windows;
    return windows;
}

// Shown while nothing has been presented yet.
const QColor kEmptyWindowColour(24, 26, 34);

// The window the move by mouse is pending for, and where the press was.
struct PendingMove {
    // Set by a press on the caption; cleared by a button release or once the window manager has
    // taken over the move.
    bool armed = false;
    // Set when the window manager could not take the move, so each further mouse move repositions
    // the window directly.
    bool manual = false;
    QPoint pressGlobal;
    QPoint windowAtPress;
};

// The X11 connection when the program runs on X11, else null. Requests go
// through xcb, as Qt's own do, so they never interleave with Qt's events.
xcb_connection_t* x11Connection() {
    // The name is checked first because the native interface asked for next exists only on the xcb
    // platform; callers treat null as "not on X11".
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Waits for the server's reply. The zero argument asks for the atom to be created if it does not
// exist yet, so XCB_ATOM_NONE comes back only when the request fails.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

xcb_window_t rootWindow(xcb_connection_t* connection) {
    // Takes the root of the first screen in the connection's setup data.
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// Looks the feature up in the atom list that the window manager publishes on the root window. A
// failed request gives false, and so does an absent property, whose empty value leaves nothing to
// search.
bool windowManagerSupports(xcb_connection_t* connection, xcb_atom_t feature) {
    const xcb_get_property_cookie_t cookie = xcb_get_property(
        connection, 0, rootWindow(connection), internAtom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    // The value length is in bytes, so 40 bytes hold 10 four-byte atoms.
    const int count = xcb_get_property_value_length(reply) / static_cast<int>(sizeof(xcb_atom_t));
    const bool supported = std::find(atoms, atoms + count, feature) != atoms + count;
    std::free(reply);
    return supported;
}

MSG makeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The message's point is where the cursor is now, which may differ from the position the Qt
    // event carried.
    const QPoint cursor = QCursor::pos();
    return MSG{window, message, wParam, lParam, 0, {cursor.x(), cursor.y()}};
}

// Drops fractions and keeps 16 bits per coordinate. A screen x of -5 is stored as 0xFFFB, and
// GET_X_LPARAM sign-extends it back to -5.
LPARAM screenPoint(const QPointF& global) {
    return MAKELPARAM(static_cast<int>(global.x()), static_cast<int>(global.y()));
}

// Returns 0 for a key with no mapping, which keyPressEvent takes as a reason to send nothing.
UINT virtualKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_F4:
        return VK_F4;
    default:
        // Qt's letter keys have the codes of the capital letters, as Windows virtual keys do, so A
        // is 0x41 in both and needs no table.
        return qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z ? static_cast<UINT>(qtKey) : 0;
    }
}

}  // namespace

class NativeWidget : public QWidget {
public:
    explicit NativeWidget(HWND window) : m_window(window) {
        // Qt will not clear the background before a paint, so paintEvent has to cover the whole
        // exposed area; paintPicture fills it with a plain colour when there is no picture.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        // Without tracking, Qt reports moves only while a button is held, and the program would
        // get no WM_MOUSEMOVE for plain hovering.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

    PendingMove pendingMove;
    // Points to paintEvent's local painter and is null at any other time, so a WM_PAINT sent from
    // elsewhere draws nothing.
    QPainter* painter = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        painter = &p;
        // The message carries no painter; DefWindowProcA finds it through the widget. A procedure
        // that handles WM_PAINT without passing it on leaves the picture undrawn.
        SendMessageA(m_window, WM_PAINT, 0, 0);
        painter = nullptr;
    }

    void moveEvent(QMoveEvent*) override { recordGeometry(); }
    void resizeEvent(QResizeEvent*) override { recordGeometry(); }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            routeMouse(WM_NCLBUTTONDOWN, WM_LBUTTONDOWN, event);
        else if (event->button() == Qt::RightButton)
            routeMouse(WM_NCRBUTTONDOWN, WM_RBUTTONDOWN, event);
    }

    // Qt delivers the second press of a double click here instead of to mousePressEvent, so that
    // press does not arm a move through WM_NCLBUTTONDOWN.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) routeMouse(WM_NCLBUTTONDBLCLK, WM_LBUTTONDBLCLK, event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        // Releasing any button ends a pending move, and does so before the program hears of the
        // release.
        pendingMove = PendingMove{};
        if (event->button() == Qt::LeftButton)
            routeMouse(WM_NCLBUTTONUP, WM_LBUTTONUP, event);
        else if (event->button() == Qt::RightButton)
            routeMouse(WM_NCRBUTTONUP, WM_RBUTTONUP, event);
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        // The window is moved before the message is routed, so the client point still comes from
        // the event as Qt measured it, while the hit test sees the new place.
        if (pendingMove.armed && (event->buttons() & Qt::LeftButton)) followMove(event->globalPosition().toPoint());
        routeMouse(WM_NCMOUSEMOVE, WM_MOUSEMOVE, event);
    }

    void leaveEvent(QEvent*) override {
        // Sent when the pointer leaves the widget, whichever part it was over, since the widget
        // makes no distinction between client and non-client area.
        MSG message = makeMessage(m_window, WM_NCMOUSELEAVE, 0, 0);
        route(message);
    }

    void keyPressEvent(QKeyEvent* event) override {
        const UINT key = virtualKey(event->key());
        if (!key) return;
        const bool alt = event->modifiers() & Qt::AltModifier;
        // Alt selects the system form of the message, which is how Alt+F4 reaches the closing
        // steps in DefWindowProcA.
        MSG message = makeMessage(m_window, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, 0);
        route(message);
    }

    void closeEvent(QCloseEvent* event) override {
        // The program decides whether and how the window ends.
        event->ignore();
        SendMessageA(m_window, WM_CLOSE, 0, 0);
    }

private:
    HWND m_window;

    // Asks the window manager to move the window as if the drag had begun at the
    // press, so the window keeps the pointer's offset from the press on.
    bool startWindowManagerMove(const QPoint& pressGlobal) {
        xcb_connection_t* connection = x11Connection();
        // Off X11, Qt starts the move itself; false, also returned when there is no native window
        // yet, sends followMove to its manual path.
        if (!connection) return windowHandle() && windowHandle()->startSystemMove();
        const xcb_atom_t moveResize = internAtom(connection, "_NET_WM_MOVERESIZE");
        if (!windowManagerSupports(connection, moveResize)) return false;
        constexpr std::uint32_t kMove = 8, kLeftButton = 1, kFromApplication = 1;
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = static_cast<xcb_window_t>(winId());
        event.type = moveResize;
        event.data.data32[0] = static_cast<std::uint32_t>(pressGlobal.x());
        event.data.data32[1] = static_cast<std::uint32_t>(pressGlobal.y());
        event.data.data32[2] = kMove;
        event.data.data32[3] = kLeftButton;
        event.data.data32[4] = kFromApplication;
        // The button press left the pointer grabbed for this window, and the window manager needs
        // to grab it to run the move, so the grab is released before the request is sent.
        xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
        // Sent to the root window with the substructure masks, which is how a request of this kind
        // reaches the window manager rather than the window named in it.
        xcb_send_event(connection, 0, rootWindow(connection),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        // xcb buffers requests; without the flush the move could start only after some later
        // traffic.
        xcb_flush(connection);
        return true;
    }

    void recordGeometry() {
        const QRect frame = frameGeometry();
        std::lock_guard lock(m_window->geometryMutex);
        // The corner is that of the frame but the size is the widget's own, matching what
        // SetWindowPos records and letting GetClientRect derive the client size from this
        // rectangle.
        m_window->rect = RECT{frame.left(), frame.top(), frame.left() + width(), frame.top() + height()};
    }

    void route(MSG& message) {
        // A hook that returns true has consumed the message, and the window procedure never sees
        // it.
        if (m_window->preTranslate && m_window->preTranslate(m_window->owner, &message)) return;
        SendMessageA(message.hwnd, message.message, message.wParam, message.lParam);
    }

    // Non-client messages carry the hit-test code and the screen point; client
    // messages the point in client coordinates.
    void routeMouse(UINT nonClient, UINT client, QMouseEvent* event) {
        const LPARAM screen = screenPoint(event->globalPosition());
        // The hit test goes straight to the procedure, not through the hook, and its answer
        // decides which of the two messages is sent. The program can thus make any part of the
        // window act as a caption.
        const LRESULT hit = SendMessageA(m_window, WM_NCHITTEST, 0, screen);
        MSG message = hit == HTCLIENT ? makeMessage(m_window, client, 0, screenPoint(event->position()))
                                      : makeMessage(m_window, nonClient, static_cast<WPARAM>(hit), screen);
        route(message);
    }

    void followMove(const QPoint& global) {
        PendingMove& m = pendingMove;
        if (!m.manual) {
            // Small jitters do not start a move. With a drag distance of 10, an offset of (4, 5)
            // adds up to 9 and waits, while (6, 4) adds up to 10 and starts.
            if ((global - m.pressGlobal).manhattanLength() < QApplication::startDragDistance()) return;
            // Disarmed before asking, so that after a successful request later mouse moves do not
            // ask again.
            m.armed = false;
            if (startWindowManagerMove(m.pressGlobal)) return;
            // The window manager cannot move it: follow the pointer ourselves.
            m.armed = true;
            m.manual = true;
        }
        // Worked out from the press each time, so rounding or skipped events do not add up. Press
        // at (500, 300) with the window at (100, 50): a pointer at (520, 310) puts it at (120,
        // 60).
        move(m.windowAtPress + (global - m.pressGlobal));
    }
};

namespace {

Qt::WindowFlags flagsFor(HWND window) {
    Qt::WindowFlags flags = Qt::Window;
    if (window->style & WS_POPUP) flags |= Qt::FramelessWindowHint;
    // The tool type replaces the plain window type, and a tool window is frameless with or without
    // WS_POPUP.
    if (window->exStyle & WS_EX_TOOLWINDOW) flags = (flags & ~Qt::Window) | Qt::Tool | Qt::FramelessWindowHint;
    if (window->topmost) flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

// Changing flags unmaps a Qt window; it is shown again when it was visible.
void applyFlags(HWND window) {
    const Qt::WindowFlags flags = flagsFor(window);
    if (window->widget->windowFlags() == flags) return;
    // Read before the flags change, because setWindowFlags hides the widget.
    const bool visible = window->widget->isVisible();
    window->widget->setWindowFlags(flags);
    if (visible) window->widget->show();
}

void applyRegion(HWND window) {
    if (!window->region) {
        window->widget->clearMask();
        return;
    }
    QRegion mask;
    QList<QRect> rects;
    // Each span becomes a rectangle one pixel high with x1 exclusive: x0 = 10 and x1 = 14 cover
    // the four pixels 10 to 13.
    for (const auto& span : window->region->spans) rects.append(QRect(span.x0, span.y, span.x1 - span.x0, 1));
    // setRects takes the list as it stands, so the spans must not overlap and must run from top to
    // bottom, and from left to right within a row.
    mask.setRects(rects.constData(), static_cast<int>(rects.size()));
    window->widget->setMask(mask);
}

void paintPicture(HWND window) {
    QPainter* painter = window->widget->painter;
    if (!painter) return;
    // Held while drawing, so a frame stored from another thread cannot change the picture halfway
    // through.
    std::lock_guard lock(window->pictureMutex);
    if (window->picture.isNull())
        painter->fillRect(window->widget->rect(), kEmptyWindowColour);
    else
        painter->drawImage(0, 0, window->picture);
}

// Qt has no flag for it: a tool window tells the window manager itself that it
// wants no task-bar or pager entry, before it is mapped.
void markSkipTaskbar(HWND window) {
    xcb_connection_t* connection = x11Connection();
    if (!connection || !(window->exStyle & WS_EX_TOOLWINDOW)) return;
    const xcb_atom_t states[] = {internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 internAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    // Appending keeps the states already in the property. winId creates the native window if
    // needed, so the property is in place before the window is mapped.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window->widget->winId()),
                        internAtom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2, states);
    xcb_flush(connection);
}

// Only records where the drag began; the move itself starts in followMove once the pointer has
// gone far enough.
void startMoveByMouse(HWND window) {
    PendingMove& move = window->widget->pendingMove;
    move = PendingMove{};
    move.armed = true;
    move.pressGlobal = QCursor::pos();
    move.windowAtPress = window->widget->pos();
}

}  // namespace

HWND CreatePlatformWindow(WindowProcedure procedure, PreTranslateHook preTranslate, void* owner) {
    // Widgets cannot exist without a QApplication, so there is no window before one is created.
    if (!QApplication::instance()) return nullptr;
    auto* window = new HWND__;
    window->procedure = procedure;
    window->preTranslate = preTranslate;
    window->owner = owner;
    window->widget = new NativeWidget(window);
    window->widget->setWindowFlags(flagsFor(window));
    // Added last: until then SendMessageA ignores the handle, so the procedure gets no message for
    // a half-built window.
    liveWindows().insert(window);
    return window;
}

BOOL DestroyWindow(HWND window) {
    if (!IsWindow(window)) return FALSE;
    // Erased first, so events raised while the widget is being deleted find no live window and do
    // not reach the procedure. The struct goes last because the widget's handlers still use it.
    liveWindows().erase(window);
    delete window->widget;
    delete window->region;
    delete window;
    return TRUE;
}

BOOL IsWindow(HWND window) { return window && liveWindows().count(window) ? TRUE : FALSE; }

// Any command other than SW_HIDE shows, raises and activates the window. The result is whether it
// was visible before, not whether the call succeeded.
BOOL ShowWindow(HWND window, int command) {
    if (!IsWindow(window)) return FALSE;
    const BOOL wasVisible = window->widget->isVisible();
    if (command == SW_HIDE) {
        window->widget->hide();
    } else {
        if (!wasVisible) markSkipTaskbar(window);
        window->widget->show();
        window->widget->raise();
        window->widget->activateWindow();
        window->nativeId = static_cast<unsigned long>(window->widget->winId());
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND window) { return IsWindow(window) && window->widget->isVisible(); }

// Calls the procedure directly and returns its answer; nothing is queued, and the preTranslate
// hook is not consulted. A window without a procedure gets the default behaviour.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(window)) return 0;
    if (window->procedure) return window->procedure(window->owner, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(window)) return 0;
    switch (message) {
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_NCLBUTTONDOWN:
        if (wParam == static_cast<WPARAM>(HTCAPTION)) startMoveByMouse(window);
        return 0;
    case WM_PAINT:
        paintPicture(window);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETICON: {
        const auto* icon = reinterpret_cast<HICON__*>(lParam);
        if (icon && wParam == ICON_BIG) window->widget->setWindowIcon(icon->icon);
        return 0;
    }
    case WM_QUERYDRAGICON:
        return 0;
    case WM_SYSKEYDOWN:
        // Closing goes in steps, WM_SYSKEYDOWN to WM_SYSCOMMAND to WM_CLOSE, each sent through
        // SendMessageA so that the program's procedure can stop it at any of them.
        if (wParam == VK_F4) SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        // Windows keeps the low four bits of the command for its own use, so they are masked off
        // before comparing.
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_CLOSE:
        // The handle is dead after this, so a procedure that passes WM_CLOSE on must not use the
        // window afterwards.
        DestroyWindow(window);
        return 0;
    default:
        (void)lParam;
        return 0;
    }
}

// On success the window takes ownership of the region and frees the one it had; on a result of 0
// the region stays with the caller. A null region restores the full rectangle.
int SetWindowRgn(HWND window, HRGN region, BOOL) {
    if (!IsWindow(window)) return 0;
    delete window->region;
    window->region = region;
    applyRegion(window);
    return 1;
}

LONG SetWindowLongA(HWND window, int index, LONG value) {
    if (!IsWindow(window)) return 0;
    DWORD& slot = index == GWL_STYLE ? window->style : window->exStyle;
    // Any other index has bound slot to exStyle above, so this check must come before the write.
    if (index != GWL_STYLE && index != GWL_EXSTYLE) return 0;
    const DWORD previous = slot;
    slot = static_cast<DWORD>(value);
    applyFlags(window);
    return static_cast<LONG>(previous);
}

LONG GetWindowLongA(HWND window, int index) {
    if (!IsWindow(window)) return 0;
    // Visibility is read from the widget rather than relied on in the stored style, so WS_VISIBLE
    // follows ShowWindow.
    if (index == GWL_STYLE)
        return static_cast<LONG>(window->style | (window->widget->isVisible() ? WS_VISIBLE : 0));
    return index == GWL_EXSTYLE ? static_cast<LONG>(window->exStyle) : 0;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (!IsWindow(window)) return FALSE;
    if (!(flags & SWP_NOZORDER)) {
        // Only these two special values change the topmost state; any other insertAfter merely
        // raises the window.
        if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
            window->topmost = insertAfter == HWND_TOPMOST;
            applyFlags(window);
        }
        window->widget->raise();
    }
    // A fixed size also keeps the user from resizing the window.
    if (!(flags & SWP_NOSIZE)) window->widget->setFixedSize(cx, cy);
    if (!(flags & SWP_NOMOVE)) window->widget->move(x, y);
    const QPoint at = window->widget->pos();
    // Locked only after the widget calls, since move and resize can run recordGeometry at once and
    // it takes the same mutex. Recording here gives other threads the new place without waiting
    // for an event.
    std::lock_guard lock(window->geometryMutex);
    window->rect = RECT{at.x(), at.y(), at.x() + window->widget->width(), at.y() + window->widget->height()};
    return TRUE;
}

// Checks only for null, not the live set, so that it can run on any thread; the caller must keep
// the window alive meanwhile.
BOOL GetWindowRect(HWND window, RECT* rect) {
    if (!window || !rect) return FALSE;
    std::lock_guard lock(window->geometryMutex);
    *rect = window->rect;
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    RECT outer;
    if (!GetWindowRect(window, &outer)) return FALSE;
    *rect = RECT{0, 0, outer.right - outer.left, outer.bottom - outer.top};
    return TRUE;
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
    if (!placement || !GetWindowRect(window, &placement->rcNormalPosition)) return FALSE;
    placement->flags = 0;
    placement->showCmd = SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    return TRUE;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
    if (!IsWindow(window)) return FALSE;
    // The text is read as UTF-8, and null clears the title.
    window->widget->setWindowTitle(QString::fromUtf8(text ? text : ""));
    return TRUE;
}

int GetSystemMetrics(int index) {
    QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen both rectangles are empty, so the size queries give 0.
    const QRect whole = screen ? screen->geometry() : QRect();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    switch (index) {
    case SM_CXSCREEN:
        return whole.width();
    case SM_CYSCREEN:
        return whole.height();
    case SM_CXFULLSCREEN:
        return available.width();
    case SM_CYFULLSCREEN:
        return available.height();
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    default:
        return 0;
    }
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    // Resource icons are shared and live as long as the program.
    static std::map<std::uintptr_t, std::unique_ptr<HICON__>> loaded;
    // The pointer's numeric value is the key, which for an integer resource is its identifier.
    // Failed loads are not remembered and are tried again on the next call.
    const auto key = reinterpret_cast<std::uintptr_t>(name);
    if (auto it = loaded.find(key); it != loaded.end()) return it->second.get();
    HRSRC resource = FindResourceA(instance, name, RT_ICON);
    if (!resource) return nullptr;
    QPixmap pixmap;
    const auto* bytes = static_cast<const uchar*>(LockResource(LoadResource(instance, resource)));
    if (!pixmap.loadFromData(bytes, SizeofResource(instance, resource))) return nullptr;
    return (loaded[key] = std::make_unique<HICON__>(HICON__{QIcon(pixmap)})).get();
}

namespace platform {

unsigned long NativeWindowId(HWND window) { return window ? window->nativeId.load() : 0; }

void StoreWindowPicture(HWND window, int x, int y, const std::uint32_t* xrgb, int width, int height,
                        int strideInPixels) {
    if (!window || !xrgb || width <= 0 || height <= 0) return;
    RECT rect;
    // Takes and releases the geometry lock before the picture lock is taken, so the two are never
    // held together here.
    GetWindowRect(window, &rect);
    const QSize size(rect.right - rect.left, rect.bottom - rect.top);
    std::lock_guard lock(window->pictureMutex);
    // A change of window size discards the old picture, and whatever the new frame does not cover
    // shows the empty colour.
    if (window->picture.size() != size) {
        window->picture = QImage(size, QImage::Format_RGB32);
        window->picture.fill(kEmptyWindowColour);
    }
    // Plain row copies: this runs for every frame.
    const QRect target = QRect(x, y, width, height).intersected(window->picture.rect());
    for (int row = target.top(); row <= target.bottom(); ++row) {
        // Skips the clipped part of the source. A 100-pixel-wide frame at x = -10 in an
        // 80-pixel-wide window has target.left() = 0, so each row copies 80 pixels from source
        // pixel 10 on.
        const std::uint32_t* from = xrgb + static_cast<std::ptrdiff_t>(row - y) * strideInPixels + (target.left() - x);
        std::memcpy(window->picture.scanLine(row) + target.left() * 4, from, static_cast<std::size_t>(target.width()) * 4);
    }
}

void RequestWindowRepaint(HWND window) {
    // Queued, so the update runs on the widget's own thread whichever thread asks.
    if (window) QMetaObject::invokeMethod(window->widget, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

// Returns a copy, which stays valid after SetWindowRgn replaces the region; an empty list means
// that no region is set or that it has no spans.
std::vector<RegionSpan> WindowRegionSpans(HWND window) {
    if (!window || !window->region) return {};
    return window->region->spans;
}

}  // namespace platform
