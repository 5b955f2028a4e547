// The window bridge: a Qt widget per platform window. Qt events go in as calls
// of the window's sink; pictures come out of the stored picture.
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <functional>

#include "platform/native/backend.h"
#include "platform/native/bridge.h"
#include "platform/native/native.h"
#include "platform/native/window_picture.h"

namespace platform::native {

// Joins the program's windows to Qt: a Window owns an Impl, which holds the Widget, the
// WindowPicture and the flags and owner that decide its role. The Widget turns Qt's events into
// calls of the sink and carries out moves by mouse and by keyboard when the backend does not take
// them over. A paint lends its painter to the sink, and PaintStoredPicture draws with it. Present
// tries to put a picture straight into the native window, known only after Show, and falls back to
// a queued repaint.
class Icon {
public:
    QIcon icon;
};

// Qt's own PNG reader alone: asked to find one, Qt would first load every
// image format plugin installed, and their libraries, at each start.
std::shared_ptr<Icon> IconFromBytes(const void* bytes, std::size_t size) {
    QByteArray data = QByteArray::fromRawData(static_cast<const char*>(bytes), static_cast<qsizetype>(size));
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull()) return nullptr;
    return std::make_shared<Icon>(Icon{QIcon(QPixmap::fromImage(image))});
}

namespace {

// The window the move by mouse is pending for, and where the press was.
struct PendingMove {
    bool armed = false;
    // Set once the backend has declined the move, so that later motions skip the drag distance and
    // do not ask it again.
    bool manual = false;
    QPoint pressGlobal;
    QPoint windowAtPress;
};

class Widget : public QWidget {
public:
    Widget(WindowSink& sink, WindowPicture& picture, bool alpha) : m_sink(sink), m_picture(picture) {
        if (alpha)
            setAttribute(Qt::WA_TranslucentBackground);
        else
            setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        // Without tracking, Qt sends motions only while a button is held; the sink and a move by
        // keyboard need them without one.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

    PendingMove pendingMove;
    // Where a move by mouse starts from: Wayland tells the pointer's place
    // only in its events.
    QPoint lastPressGlobal;
    // Set only while paintEvent runs; at other times PaintStoredPicture finds null and draws
    // nothing.
    QPainter* painter = nullptr;
    // The device pixel ratio of the window's screen, for presenting from any thread.
    std::atomic<double> ratio{1};

    // Called when the window becomes the active one.
    std::function<void()> activated;

    void moveTo(QPoint to) { TheBackend().MoveWindow(*this, to); }

    // Qt answers an expose with what its backing store last held, which the
    // frames put straight into the window have long passed: the current
    // picture is painted first. An expose also ends a time out of sight.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && watched == windowHandle()) {
            m_picture.LookAgain();
            update();
        }
        // The event is only watched: false lets Qt go on to handle the expose itself.
        return false;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        ratio = devicePixelRatioF();
        QPainter p(this);
        // A Wayland compositor cuts a window by its alpha alone, not by the mask.
        if (!mask().isEmpty()) p.setClipRegion(mask());
        painter = &p;
        m_sink.Paint();
        painter = nullptr;
    }

    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::ActivationChange && isActiveWindow() && activated) activated();
        QWidget::changeEvent(event);
    }

    void moveEvent(QMoveEvent*) override { reportPlace(); }
    void resizeEvent(QResizeEvent*) override { reportPlace(); }
    void showEvent(QShowEvent*) override { ratio = devicePixelRatioF(); }

    void mousePressEvent(QMouseEvent* event) override {
        lastPressGlobal = event->globalPosition().toPoint();
        mouse(MouseAction::Press, event);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override { mouse(MouseAction::DoubleClick, event); }

    void mouseReleaseEvent(QMouseEvent* event) override {
        pendingMove = PendingMove{};
        mouse(MouseAction::Release, event);
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (pendingMove.armed && (event->buttons() & Qt::LeftButton)) followMove(event->globalPosition().toPoint());
        mouse(MouseAction::Move, event);
    }

    void leaveEvent(QEvent*) override { m_sink.PointerLeft(); }

    void keyPressEvent(QKeyEvent* event) override {
        if (const std::optional<KeyInput> key = KeyInputOf(*event)) m_sink.Key(*key);
    }

    // Ignoring the event keeps Qt from hiding the widget; the sink is only told of the wish.
    void closeEvent(QCloseEvent* event) override {
        // The program decides whether and how the window ends.
        event->ignore();
        m_sink.CloseRequested();
    }

private:
    WindowSink& m_sink;
    WindowPicture& m_picture;

    void mouse(MouseAction action, QMouseEvent* event) { m_sink.Mouse(MouseInputOf(action, *event)); }

    void reportPlace() {
        ratio = devicePixelRatioF();
        m_sink.PlaceChanged(place());
    }

public:
    // Where the program last put the window.
    QPoint askedPlace;

    // Where the system tells no window where it is, the place the program
    // asked for stands, so that 0,0 is never taken for it.
    RECT place() const {
        const QPoint at = TheBackend().PlaceReported(*this) ? frameGeometry().topLeft() : askedPlace;
        // Right and bottom lie one past the last pixel: a 300 by 200 window at 10,20 gives
        // 10,20,310,220.
        return RECT{at.x(), at.y(), at.x() + width(), at.y() + height()};
    }

private:
    // Runs for motions with the left button held after BeginMoveByMouse. Below the drag distance
    // nothing happens: from 200,200 to 204,203 is 7, short of Qt's usual 10. Beyond it the backend
    // is asked once, and if it declines, the window keeps its offset from the press: pressed at
    // 200,200 with the window at 50,60, a pointer at 212,205 moves it to 62,65.
    void followMove(const QPoint& global) {
        PendingMove& m = pendingMove;
        if (!m.manual) {
            if ((global - m.pressGlobal).manhattanLength() < QApplication::startDragDistance()) return;
            // Disarmed first, so that a move the backend takes over is not begun again by the next
            // motion.
            m.armed = false;
            if (TheBackend().StartMove(*this, m.pressGlobal, global)) return;
            // The window manager cannot move it: follow the pointer ourselves.
            m.armed = true;
            m.manual = true;
        }
        moveTo(m.windowAtPress + (global - m.pressGlobal));
    }
};

}  // namespace

bool IsBridgeWidget(const QWidget* widget) { return dynamic_cast<const Widget*>(widget) != nullptr; }

QWidget* WidgetOf(const Window& window) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (IsBridgeWidget(widget) && window.NativeId() != 0 && widget->internalWinId() == window.NativeId())
            return widget;
    return nullptr;
}

struct Window::Impl {
    explicit Impl(WindowSink& sink) : sink(sink), picture(alpha), widget(sink, picture, alpha) {
        widget.activated = [this] {
            if (owner) keepOnEveryWorkspace();
        };
    }
    WindowSink& sink;
    const bool alpha = TheBackend().WindowsWithAlpha();
    WindowPicture picture;
    Widget widget;
    WindowFlags flags;
    const Window* owner = nullptr;
    std::atomic<unsigned long> nativeId{0};

    WindowRole role() const {
        return WindowRole{flags.noTaskbarEntry || owner, flags.onEveryWorkspace, flags.frameless};
    }

    void show() {
        // Window managers read such properties when a window is mapped, so they are set before it
        // appears; a visible window skips this.
        if (!widget.isVisible()) markBeforeMapping();
        TheBackend().ShowWindow(widget);
    }

    // A window manager may take a window and its owners off the other
    // workspaces when an owned window comes or goes (mutter moves the owners
    // of an activated window to the current workspace): they ask again.
    void keepOnEveryWorkspace() {
        for (Impl* window = this; window; window = window->owner ? window->owner->m_impl.get() : nullptr)
            if (window->flags.onEveryWorkspace && window->widget.isVisible())
                TheBackend().KeepOnEveryWorkspace(window->widget);
    }

    void markBeforeMapping() {
        // Only a created widget has a window handle.
        if (owner) {
            widget.winId();
            widget.windowHandle()->setTransientParent(owner->m_impl->widget.windowHandle());
        }
        TheBackend().PrepareWindow(widget, role());
    }
};

Window::Window(WindowSink& sink) : m_impl(std::make_unique<Impl>(sink)) { SetFlags(WindowFlags{}); }

Window::~Window() = default;

// Changing flags unmaps a Qt window; it is shown again when it was visible.
void Window::SetFlags(const WindowFlags& flags) {
    Qt::WindowFlags qt = Qt::Window;
    if (flags.frameless) qt |= Qt::FramelessWindowHint;
    if (flags.noTaskbarEntry) qt = (qt & ~Qt::Window) | Qt::Tool;
    if (flags.topmost) qt |= Qt::WindowStaysOnTopHint;
    // Qt names the owner to the window manager (WM_TRANSIENT_FOR) only for these.
    if (m_impl->owner && !flags.noTaskbarEntry) qt = (qt & ~Qt::WindowType_Mask) | Qt::Dialog;
    m_impl->flags = flags;
    if (TheBackend().GivesRoleItself(m_impl->role())) qt |= Qt::BypassWindowManagerHint;
    QWidget& widget = m_impl->widget;
    if (widget.windowFlags() == qt) return;
    const bool visible = widget.isVisible();
    widget.setWindowFlags(qt);
    if (visible) m_impl->show();
}

void Window::SetOwner(const Window& owner) {
    m_impl->owner = &owner;
    // Both the Qt window type and the role depend on the owner, so the flags are applied again.
    SetFlags(m_impl->flags);
}

void Window::Show() {
    QWidget& widget = m_impl->widget;
    m_impl->show();
    if (widget.windowTitle().isEmpty()) TheBackend().KeepTitleEmpty(widget);
    // The handle exists only once the window has been shown. Qt keeps a filter installed twice as
    // one, so repeated calls of Show do no harm.
    widget.windowHandle()->installEventFilter(&widget);
    ArmDisplayLostRescue();
    widget.raise();
    widget.activateWindow();
    // From here on Present can reach the native window; with the id still 0 it falls back to
    // repaints.
    m_impl->nativeId = static_cast<unsigned long>(widget.winId());
}

void Window::Hide() {
    m_impl->widget.hide();
    if (m_impl->owner) m_impl->owner->m_impl->keepOnEveryWorkspace();
}
bool Window::Visible() const { return m_impl->widget.isVisible(); }
void Window::Raise() { m_impl->widget.raise(); }
void Window::Move(int x, int y) {
    m_impl->widget.askedPlace = QPoint(x, y);
    m_impl->widget.moveTo(QPoint(x, y));
}
void Window::Resize(int width, int height) { m_impl->widget.setFixedSize(width, height); }

RECT Window::Rect() const { return m_impl->widget.place(); }

void Window::SetTitle(const std::string& utf8) {
    QWidget& widget = m_impl->widget;
    widget.setWindowTitle(QString::fromStdString(utf8));
    // A window not yet created is left to Show, which does the same once there is one.
    if (utf8.empty() && widget.testAttribute(Qt::WA_WState_Created)) TheBackend().KeepTitleEmpty(widget);
}

void Window::SetIcon(const std::shared_ptr<Icon>& icon) {
    if (icon) m_impl->widget.setWindowIcon(icon->icon);
}

void Window::SetShape(const std::vector<RegionSpan>& spans) {
    m_impl->picture.SetShape(spans);
    if (spans.empty()) {
        m_impl->widget.clearMask();
        return;
    }
    QList<QRect> rects;
    for (const auto& span : spans) rects.append(QRect(span.x0, span.y, span.x1 - span.x0, 1));
    QRegion mask;
    // setRects takes the rectangles as they are: the spans must come sorted by line and then by x,
    // without overlapping.
    mask.setRects(rects.constData(), static_cast<int>(rects.size()));
    m_impl->widget.setMask(mask);
}

// Only arms the move and drops what an earlier one left; followMove starts it once the pointer has
// gone far enough from the last press.
void Window::BeginMoveByMouse() {
    PendingMove& move = m_impl->widget.pendingMove;
    move = PendingMove{};
    move.armed = true;
    move.pressGlobal = m_impl->widget.lastPressGlobal;
    move.windowAtPress = m_impl->widget.pos();
}

bool Window::BeginWindowManagersKeyboardMove(POINT cursor) {
    return TheBackend().StartKeyboardMove(m_impl->widget, QPoint(cursor.x, cursor.y));
}

void Window::GrabInput(bool grab) {
    if (!TheBackend().WindowsGrabInput()) return;
    QWidget& widget = m_impl->widget;
    if (grab) {
        widget.grabMouse();
        widget.grabKeyboard();
    } else {
        widget.releaseKeyboard();
        widget.releaseMouse();
    }
}

void Window::AcceptFiles(bool accept) { AcceptFileDrops(m_impl->widget, m_impl->sink, accept); }

void Window::PaintStoredPicture() {
    if (QPainter* painter = m_impl->widget.painter) m_impl->picture.Paint(*painter, m_impl->widget.rect());
}

// Rendering runs paintEvent, and so the sink's Paint, into an image of the widget's logical size.
// The pixels are premultiplied ARGB, row after row without gaps, width times height of them.
std::vector<std::uint32_t> Window::PaintedPixels(int* width, int* height) {
    QImage image(m_impl->widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    m_impl->widget.render(&image);
    *width = image.width();
    *height = image.height();
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        pixels.insert(pixels.end(), row, row + image.width());
    }
    return pixels;
}

unsigned long Window::NativeId() const { return m_impl->nativeId.load(); }

bool Window::Seen() { return m_impl->picture.Seen(NativeId()); }

void Window::Present(SIZE windowSize, int x, int y, const std::uint32_t* xrgb, int width, int height,
                     int strideInPixels) {
    if (!xrgb || width <= 0 || height <= 0) return;
    const PictureBlock block{QSize(windowSize.cx, windowSize.cy), x, y, xrgb, width, height, strideInPixels};
    // The picture is stored in any case. False means it could not be put into the window, so a
    // repaint has to show it.
    if (!m_impl->picture.Present(NativeId(), m_impl->widget.ratio.load(), block)) RequestRepaint();
}

// Keeps the block without showing it or asking for a repaint; the next paint draws it.
void Window::StorePicture(SIZE windowSize, int x, int y, const std::uint32_t* xrgb, int width, int height,
                          int strideInPixels) {
    if (!xrgb || width <= 0 || height <= 0) return;
    const PictureBlock block{QSize(windowSize.cx, windowSize.cy), x, y, xrgb, width, height, strideInPixels};
    m_impl->picture.Store(m_impl->widget.ratio.load(), block);
}

void Window::RequestRepaint() {
    // Queued, so update runs in the widget's own thread whichever thread asks; Qt drops the call
    // if the widget is gone by then.
    QMetaObject::invokeMethod(&m_impl->widget, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

}  // namespace platform::native
