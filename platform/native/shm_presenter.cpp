// Presenting into an X11 window from shared memory on a connection of our own:
// the animation thread presents ten times a second for the life of the clock,
// and a Qt repaint costs about six times the CPU.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/native/native.h"

namespace {

using platform::RegionSpan;

// X errors on our own connection are noted, not fatal; others go to the handler
// that was installed before.
std::atomic<Display*> g_ownDisplay{nullptr};
std::atomic<bool> g_errorSeen{false};
XErrorHandler g_previousHandler = nullptr;

int noteError(Display* display, XErrorEvent* error) {
    if (display == g_ownDisplay.load()) {
        g_errorSeen = true;
        return 0;
    }
    return g_previousHandler ? g_previousHandler(display, error) : 0;
}

bool sameSpans(const std::vector<RegionSpan>& a, const std::vector<RegionSpan>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].y != b[i].y || a[i].x0 != b[i].x0 || a[i].x1 != b[i].x1) return false;
    return true;
}

class ShmPresenter {
public:
    // False when the picture could not be put; the caller then falls back.
    bool put(Window window, int x, int y, const std::uint32_t* xrgb, int width, int height, int stride,
             const std::vector<RegionSpan>& spans) {
        std::lock_guard lock(m_mutex);
        if (!ready()) return false;
        finishPreviousPut();
        if (g_errorSeen) {
            m_refusedWindow = m_lastWindow;  // gone, or of another depth
            g_errorSeen = false;
        }
        if (window == m_refusedWindow || !ensureImage(width, height)) return false;
        if (window != m_gcWindow) bindWindow(window);
        if (!m_clipSet || !sameSpans(spans, m_spans)) clipTo(spans);
        for (int row = 0; row < height; ++row)
            std::memcpy(m_image->data + static_cast<std::size_t>(row) * m_image->bytes_per_line,
                        xrgb + static_cast<std::size_t>(row) * stride, static_cast<std::size_t>(width) * 4);
        XShmPutImage(m_display, window, m_gc, m_image, 0, 0, x, y, static_cast<unsigned>(width),
                     static_cast<unsigned>(height), True);
        XFlush(m_display);
        m_putPending = true;
        m_lastWindow = window;
        return true;
    }

private:
    // The server must have read the segment before it is written again. A frame
    // later its completion event is normally long there, so this rarely waits
    // (a round trip on every frame would cost a wake-up each time). An error of
    // that put shows in g_errorSeen afterwards.
    void finishPreviousPut() {
        if (!m_putPending) return;
        XEvent event;
        if (!XCheckTypedEvent(m_display, m_completionEvent, &event)) {
            XSync(m_display, False);
            XCheckTypedEvent(m_display, m_completionEvent, &event);
        }
        m_putPending = false;
    }

    bool ready() {
        if (m_display == nullptr && !m_unavailable) open();
        return m_display != nullptr;
    }

    void open() {
        m_unavailable = true;
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) return;
        Visual* visual = DefaultVisual(display, DefaultScreen(display));
        int depth = DefaultDepth(display, DefaultScreen(display));
        if (!XShmQueryExtension(display) || (depth != 24 && depth != 32) || visual->red_mask != 0xFF0000 ||
            visual->green_mask != 0x00FF00 || visual->blue_mask != 0x0000FF) {
            XCloseDisplay(display);
            return;
        }
        // A lost display must not end the process from the animation thread:
        // the user-interface thread's connection notices the loss too.
        XSetIOErrorExitHandler(display, [](Display*, void*) {}, nullptr);
        g_ownDisplay = display;
        g_previousHandler = XSetErrorHandler(noteError);
        m_display = display;
        m_completionEvent = XShmGetEventBase(display) + ShmCompletion;
        m_unavailable = false;
    }

    bool ensureImage(int width, int height) {
        if (m_image && m_image->width >= width && m_image->height >= height) return true;
        dropImage();
        int screen = DefaultScreen(m_display);
        m_image = XShmCreateImage(m_display, DefaultVisual(m_display, screen), DefaultDepth(m_display, screen), ZPixmap,
                                  nullptr, &m_segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (m_image == nullptr || m_image->bits_per_pixel != 32 || m_image->byte_order != LSBFirst) return giveUp();
        m_segment.shmid =
            shmget(IPC_PRIVATE, static_cast<std::size_t>(m_image->bytes_per_line) * height, IPC_CREAT | 0600);
        if (m_segment.shmid < 0) return giveUp();
        m_segment.shmaddr = m_image->data = static_cast<char*>(shmat(m_segment.shmid, nullptr, 0));
        m_segment.readOnly = False;
        g_errorSeen = false;
        bool attached = m_segment.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(m_display, &m_segment);
        XSync(m_display, False);
        shmctl(m_segment.shmid, IPC_RMID, nullptr);  // freed once both sides detach
        if (m_segment.shmaddr == reinterpret_cast<char*>(-1)) m_segment.shmaddr = m_image->data = nullptr;
        if (!attached || g_errorSeen) return giveUp();
        m_attached = true;
        return true;
    }

    // Shared memory does not work here (a remote display, say): stay on the fallback.
    bool giveUp() {
        dropImage();
        m_unavailable = true;
        if (m_gc) XFreeGC(m_display, m_gc);
        m_gc = nullptr;
        m_display = nullptr;  // kept open: the error handler still refers to it
        return false;
    }

    void dropImage() {
        if (m_image == nullptr) return;
        if (m_attached) XShmDetach(m_display, &m_segment);
        if (m_segment.shmaddr) shmdt(m_segment.shmaddr);
        m_image->data = nullptr;
        XDestroyImage(m_image);
        m_image = nullptr;
        m_attached = false;
        m_segment = {};
    }

    void bindWindow(Window window) {
        if (m_gc) XFreeGC(m_display, m_gc);
        m_gc = XCreateGC(m_display, window, 0, nullptr);
        m_gcWindow = window;
        m_clipSet = false;
    }

    // The X shape clips on screen too, but the picture must never cover what
    // lies outside the region, even for an instant.
    void clipTo(const std::vector<RegionSpan>& spans) {
        if (spans.empty()) {
            XSetClipMask(m_display, m_gc, None);
        } else {
            std::vector<XRectangle> rects;
            rects.reserve(spans.size());
            for (const RegionSpan& s : spans)
                rects.push_back(
                    {static_cast<short>(s.x0), static_cast<short>(s.y), static_cast<unsigned short>(s.x1 - s.x0), 1});
            XSetClipRectangles(m_display, m_gc, 0, 0, rects.data(), static_cast<int>(rects.size()), YXBanded);
        }
        m_spans = spans;
        m_clipSet = true;
    }

    std::mutex m_mutex;
    Display* m_display = nullptr;
    bool m_unavailable = false;
    XShmSegmentInfo m_segment{};
    XImage* m_image = nullptr;
    bool m_attached = false;
    GC m_gc = nullptr;
    Window m_gcWindow = 0;
    Window m_refusedWindow = 0;
    Window m_lastWindow = 0;
    bool m_putPending = false;
    int m_completionEvent = 0;
    std::vector<RegionSpan> m_spans;
    bool m_clipSet = false;
};

// Kept for the life of the process: the animation may present until the end.
ShmPresenter& presenter() {
    static auto* instance = new ShmPresenter;
    return *instance;
}

}  // namespace

namespace platform::native {

bool PresentShared(unsigned long nativeWindow, int x, int y, const std::uint32_t* xrgb, int width, int height,
                   int strideInPixels, const std::vector<RegionSpan>& clip) {
    return nativeWindow != 0 && presenter().put(nativeWindow, x, y, xrgb, width, height, strideInPixels, clip);
}

}  // namespace platform::native
