// The animation thread presents ten times a second for the life of the clock:
// from shared memory it costs one request and no copy, where a Qt repaint costs
// about six times the CPU. Two pictures are written in turn, so that a frame
// never waits for the server, nor reads whether it is done with the last put.

#include "platform/native/x11/shared_picture.h"

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "platform/native/page_turn.h"

namespace platform::native::x11 {

namespace {

// Ours is platform::native::Window.
using XWindow = ::Window;

// X errors on our own connection are noted, not fatal; others go to the handler
// that was installed before.
std::atomic<Display*> g_ownDisplay{nullptr};
std::atomic<bool> g_errorSeen{false};
// Once the connection is lost, Xlib may wait for ever in the next call on it.
std::atomic<bool> g_lost{false};
XErrorHandler g_previousHandler = nullptr;

int noteError(Display* display, XErrorEvent* error) {
    if (display == g_ownDisplay.load()) {
        g_errorSeen = true;
        return 0;
    }
    return g_previousHandler ? g_previousHandler(display, error) : 0;
}

// How often the socket is read for what the server says of the window.
constexpr std::chrono::seconds kLookPeriod{1};

bool sameSpans(const std::vector<RegionSpan>& a, const std::vector<RegionSpan>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const RegionSpan& s, const RegionSpan& t) {
        return s.y == t.y && s.x0 == t.x0 && s.x1 == t.x1;
    });
}

// What the server has told of a window we put into.
struct Visibility {
    bool mapped = true;
    bool covered = false;
    bool hidden = false;  // _NET_WM_STATE_HIDDEN, where a manager keeps such windows mapped
};

// Our own connection, shared by every picture; its calls under the mutex.
class Connection {
public:
    std::mutex mutex;
    Display* display = nullptr;  // null where shared memory cannot serve
    xcb_connection_t* xcb = nullptr;
    XWindow lastPut = 0;
    std::vector<XWindow> refused;
    std::unordered_map<XWindow, Visibility> windows;

    static Connection& Get() {
        // Kept for the life of the process: the animation may present until the end.
        static auto* instance = new Connection;
        return *instance;
    }

    // Takes in what the server has sent; from the socket too when asked, in
    // one read that never waits. What came with the last request's write is
    // there already, without a read.
    void ReadEvents(bool fromSocket) {
        Drain(fromSocket);
        if (g_errorSeen.exchange(false) && lastPut != 0) refused.push_back(lastPut);  // gone, or of another depth
    }

    // Errors to our requests come in as events: they set g_errorSeen.
    void Drain(bool fromSocket = false) {
        xcb_generic_event_t* event = fromSocket ? xcb_poll_for_event(xcb) : xcb_poll_for_queued_event(xcb);
        for (; event != nullptr; event = xcb_poll_for_queued_event(xcb)) {
            take(*event);
            std::free(event);
        }
        if (xcb_connection_has_error(xcb)) g_lost = true;
    }

    bool Live() const { return display != nullptr && !g_lost; }

    bool Refused(XWindow window) const { return std::find(refused.begin(), refused.end(), window) != refused.end(); }

    // From now on the server tells us when the window's visibility changes.
    void Watch(XWindow window) {
        if (windows.count(window)) return;
        windows[window] = Visibility{};
        XSelectInput(display, window, VisibilityChangeMask | StructureNotifyMask | PropertyChangeMask);
    }

private:
    Atom m_wmState = None;
    Atom m_wmStateHidden = None;

    Connection() {
        Display* connection = XOpenDisplay(nullptr);
        if (connection == nullptr) return;
        Visual* visual = DefaultVisual(connection, DefaultScreen(connection));
        int depth = DefaultDepth(connection, DefaultScreen(connection));
        if (!XShmQueryExtension(connection) || (depth != 24 && depth != 32) || visual->red_mask != 0xFF0000 ||
            visual->green_mask != 0x00FF00 || visual->blue_mask != 0x0000FF) {
            XCloseDisplay(connection);
            return;
        }
        // A lost display must not end the process from the animation thread:
        // the user-interface thread's connection notices the loss too.
        XSetIOErrorExitHandler(
            connection, [](Display*, void*) { g_lost = true; }, nullptr);
        g_ownDisplay = connection;
        g_previousHandler = XSetErrorHandler(noteError);
        // Our events are read straight from xcb: Xlib would read the socket once
        // more for each, to find it empty.
        XSetEventQueueOwner(connection, XCBOwnsEventQueue);
        xcb = XGetXCBConnection(connection);
        m_wmState = XInternAtom(connection, "_NET_WM_STATE", False);
        m_wmStateHidden = XInternAtom(connection, "_NET_WM_STATE_HIDDEN", False);
        display = connection;
    }

    void take(const xcb_generic_event_t& event) {
        const int type = event.response_type & 0x7F;
        if (type == 0) {
            g_errorSeen = true;
            return;
        }
        auto window = windows.find(windowOf(event));
        if (window == windows.end()) return;
        Visibility& v = window->second;
        switch (type) {
        case XCB_VISIBILITY_NOTIFY:
            v.covered =
                reinterpret_cast<const xcb_visibility_notify_event_t&>(event).state == XCB_VISIBILITY_FULLY_OBSCURED;
            break;
        case XCB_MAP_NOTIFY: v.mapped = true; break;
        case XCB_UNMAP_NOTIFY: v.mapped = false; break;
        case XCB_DESTROY_NOTIFY: windows.erase(window); break;
        case XCB_PROPERTY_NOTIFY:
            if (reinterpret_cast<const xcb_property_notify_event_t&>(event).atom == m_wmState)
                v.hidden = hasState(window->first, m_wmStateHidden);
            break;
        default: break;
        }
    }

    static XWindow windowOf(const xcb_generic_event_t& event) {
        switch (event.response_type & 0x7F) {
        case XCB_VISIBILITY_NOTIFY: return reinterpret_cast<const xcb_visibility_notify_event_t&>(event).window;
        case XCB_MAP_NOTIFY: return reinterpret_cast<const xcb_map_notify_event_t&>(event).window;
        case XCB_UNMAP_NOTIFY: return reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window;
        case XCB_DESTROY_NOTIFY: return reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window;
        case XCB_PROPERTY_NOTIFY: return reinterpret_cast<const xcb_property_notify_event_t&>(event).window;
        default: return 0;
        }
    }

    bool hasState(XWindow window, Atom state) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, m_wmState, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                               &data) != Success)
            return false;
        const bool found = data && format == 32 &&
                           std::count(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + count, state) > 0;
        if (data) XFree(data);
        return found;
    }
};

// One picture in shared memory.
struct Page {
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    bool attached = false;

    bool create(Connection& connection, const XVisualInfo& visual, int width, int height) {
        Display* display = connection.display;
        image = XShmCreateImage(display, visual.visual, static_cast<unsigned>(visual.depth), ZPixmap, nullptr, &segment,
                                static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (image == nullptr || image->bits_per_pixel != 32 || image->byte_order != LSBFirst) return false;
        segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
        if (segment.shmid < 0) return false;
        segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
        segment.readOnly = False;
        g_errorSeen = false;
        attached = segment.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(display, &segment);
        XSync(display, False);
        connection.Drain();
        shmctl(segment.shmid, IPC_RMID, nullptr);  // freed once both sides detach
        if (segment.shmaddr == reinterpret_cast<char*>(-1)) segment.shmaddr = image->data = nullptr;
        return attached && !g_errorSeen.exchange(false);
    }

    // A put still waiting in the server's queue reads from the server's own
    // mapping, which its detach, queued after it, ends.
    void free(Display* display) {
        if (image == nullptr) return;
        if (attached && display) XShmDetach(display, &segment);
        if (segment.shmaddr) shmdt(segment.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        image = nullptr;
        attached = false;
        segment = {};
    }

    std::uint32_t* pixels() const { return reinterpret_cast<std::uint32_t*>(image->data); }
};

}  // namespace

struct SharedPicture::Impl {
    explicit Impl(bool alpha) : alpha(alpha) {}
    const bool alpha;
    Page pages[2];
    PageTurn turn;
    GC gc = nullptr;
    XWindow gcWindow = 0;
    std::vector<RegionSpan> spans;
    bool clipSet = false;
    std::atomic<bool> lookAgain{false};
    std::chrono::steady_clock::time_point lastLook;

    bool create(Connection& connection, int width, int height) {
        Display* display = connection.display;
        const int screen = DefaultScreen(display);
        XVisualInfo visual{};
        visual.visual = DefaultVisual(display, screen);
        visual.depth = DefaultDepth(display, screen);
        if (alpha && !XMatchVisualInfo(display, screen, 32, TrueColor, &visual)) return false;
        if (!pages[0].create(connection, visual, width, height) || !pages[1].create(connection, visual, width, height))
            return false;
        turn.Reset(pages[0].pixels(), pages[1].pixels(), pages[0].image->bytes_per_line / 4, QSize(width, height));
        return true;
    }

    void free(Display* display) {
        for (Page& page : pages) page.free(display);
    }

    void bind(Connection& connection, XWindow window) {
        if (gc) XFreeGC(connection.display, gc);
        gc = XCreateGC(connection.display, window, 0, nullptr);
        gcWindow = window;
        clipSet = false;
        connection.Watch(window);
    }

    // The X shape clips on screen too, but the picture must never cover what
    // lies outside the region, even for an instant.
    void clipTo(Display* display, const std::vector<RegionSpan>& clip) {
        if (clip.empty()) {
            XSetClipMask(display, gc, None);
        } else {
            std::vector<XRectangle> rects;
            rects.reserve(clip.size());
            for (const RegionSpan& s : clip)
                rects.push_back(
                    {static_cast<short>(s.x0), static_cast<short>(s.y), static_cast<unsigned short>(s.x1 - s.x0), 1});
            // Rows scaled by a ratio that is not whole overlap: no ordering can be promised.
            XSetClipRectangles(display, gc, 0, 0, rects.data(), static_cast<int>(rects.size()), Unsorted);
        }
        spans = clip;
        clipSet = true;
    }
};

SharedPicture::SharedPicture(bool alpha) : m_impl(std::make_unique<Impl>(alpha)) {}

SharedPicture::~SharedPicture() {
    Free();
    Connection& connection = Connection::Get();
    std::lock_guard lock(connection.mutex);
    if (m_impl->gc && connection.Live()) XFreeGC(connection.display, m_impl->gc);
}

std::uint32_t* SharedPicture::Resize(int width, int height) {
    Free();
    Connection& connection = Connection::Get();
    std::lock_guard lock(connection.mutex);
    if (!connection.Live() || width <= 0 || height <= 0) return nullptr;
    if (!m_impl->create(connection, width, height)) {
        m_impl->free(connection.display);
        return nullptr;
    }
    return m_impl->pages[0].pixels();
}

int SharedPicture::StrideInPixels() const {
    const XImage* image = m_impl->pages[0].image;
    return image ? image->bytes_per_line / 4 : 0;
}

void SharedPicture::Free() {
    Connection& connection = Connection::Get();
    std::lock_guard lock(connection.mutex);
    m_impl->free(connection.Live() ? connection.display : nullptr);
}

std::uint32_t* SharedPicture::NextFrame(int x, int y, int width, int height) {
    if (m_impl->pages[0].image == nullptr) return nullptr;
    return m_impl->turn.NextFrame(QRect(x, y, width, height));
}

bool SharedPicture::Put(unsigned long window, int x, int y, int width, int height,
                        const std::vector<RegionSpan>& clip) {
    Connection& connection = Connection::Get();
    std::lock_guard lock(connection.mutex);
    Impl& p = *m_impl;
    if (!connection.Live() || p.pages[0].image == nullptr || window == 0 || connection.Refused(window)) return false;
    const bool newWindow = window != p.gcWindow;
    if (newWindow) p.bind(connection, window);
    if (!p.clipSet || !sameSpans(clip, p.spans)) p.clipTo(connection.display, clip);
    XShmPutImage(connection.display, window, p.gc, p.pages[p.turn.Writing()].image, x, y, x, y,
                 static_cast<unsigned>(width), static_cast<unsigned>(height), False);
    p.turn.Put();
    connection.lastPut = window;
    if (!newWindow) {
        XFlush(connection.display);
        return true;
    }
    // A window of another depth refuses the first put already; later refusals
    // are read with what the server says of the window.
    XSync(connection.display, False);
    connection.ReadEvents(false);
    return !connection.Refused(window);
}

void SharedPicture::LookAgain() { m_impl->lookAgain = true; }

bool SharedPicture::Seen(unsigned long window) {
    Connection& connection = Connection::Get();
    std::lock_guard lock(connection.mutex);
    if (!connection.Live()) return true;
    // A read costs a system call each time: the socket is read once a period,
    // or at once when the window may be back (an expose). What the flush of a
    // put found there already is taken in without one.
    Impl& p = *m_impl;
    const auto now = std::chrono::steady_clock::now();
    const bool look = p.lookAgain.exchange(false) || now - p.lastLook >= kLookPeriod;
    if (look) p.lastLook = now;
    connection.ReadEvents(look);
    auto state = connection.windows.find(window);
    return state == connection.windows.end() ||
           (state->second.mapped && !state->second.covered && !state->second.hidden);
}

}  // namespace platform::native::x11
