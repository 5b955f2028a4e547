// The popup menu: one Qt popup window per open level, drawing each item's
// picture as it is, with a check-mark column, submenu arrows and a highlight.
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <memory>
#include <optional>
#include <tuple>

#include "platform/native/backend.h"
#include "platform/native/bridge.h"
#include "platform/native/native.h"
#include "platform/native/popup_scroll.h"

namespace platform::native {
namespace {

constexpr int kBorder = 3;
constexpr int kCheckColumn = 18;
constexpr int kArrowColumn = 14;
constexpr int kSeparatorHeight = 7;
constexpr int kTextRowHeight = 20;
constexpr int kSubmenuDelayMs = 400;
constexpr int kScrollStepMs = 60;
constexpr int kWheelRows = 3;
constexpr int kNone = PopupScroll::kNoRow;

// What every level of one menu shares: the window it opens from, the choice
// and the loop that waits for it.
struct Session {
    QWidget* owner = nullptr;
    QEventLoop loop;
    UINT chosen = 0;
};

// A copy, as the item's pixels may go before the popup does. Their fourth
// byte is left 0, which a compositor would take as alpha: it is made opaque.
QImage pictureOf(const PopupItem& item) {
    if (item.picture.empty()) return {};
    QImage image(item.pictureWidth, item.pictureHeight, QImage::Format_RGB32);
    const std::size_t rowPixels = static_cast<std::size_t>(item.pictureWidth);
    for (int y = 0; y < item.pictureHeight; ++y) {
        const std::uint32_t* from = item.picture.data() + rowPixels * static_cast<std::size_t>(y);
        auto* to = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (std::size_t x = 0; x < rowPixels; ++x) to[x] = from[x] | 0xFF000000u;
    }
    return image;
}

class PopupLevel : public QWidget {
public:
    PopupLevel(Session& session, const std::vector<PopupItem>& items, PopupLevel* parent)
        : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint),
          m_session(session),
          m_items(items),
          m_parentLevel(parent) {
        setAttribute(Qt::WA_DeleteOnClose, false);
        setMouseTracking(true);
        setWindowTitle(QStringLiteral(VELOMIRE_PROGRAM_NAME) +
                       (parent ? QStringLiteral(" submenu") : QStringLiteral(" menu")));
        for (const PopupItem& item : m_items) m_pictures.push_back(pictureOf(item));
        layOut();
        m_hoverTimer.setSingleShot(true);
        m_hoverTimer.setInterval(kSubmenuDelayMs);
        QObject::connect(&m_hoverTimer, &QTimer::timeout, [this] { followHover(); });
        m_scrollTimer.setInterval(kScrollStepMs);
        QObject::connect(&m_scrollTimer, &QTimer::timeout, [this] { scrollStep(); });
    }

    // Places the level with its top-left at `at`; where it would leave the
    // work area of the screen holding `at`, it ends at flipX or flipY instead,
    // and is kept in it. A level taller than the area fits it and scrolls.
    void popUp(QPoint at, int flipX, int flipY) {
        QScreen* screen = QGuiApplication::screenAt(at);
        if (!screen) screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(at, QSize(m_width, 1 << 20));
        m_scroll.emplace(m_heights, kBorder, area.height());
        setFixedSize(m_width, m_scroll->height());
        QPoint place = at;
        if (place.x() + width() > area.right() + 1) place.setX(flipX - width());
        if (place.y() + height() > area.bottom() + 1) place.setY(flipY - height());
        place.setX(std::clamp(place.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
        place.setY(std::clamp(place.y(), area.top(), std::max(area.top(), area.bottom() + 1 - height())));
        move(place);
        TheBackend().ShowPopup(*this, m_parentLevel ? m_parentLevel : m_session.owner);
        raise();
        activateWindow();
    }

    void highlightFirst() { setHighlight(step(kNone, +1)); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QPalette& palette = QApplication::palette("QMenu");
        p.fillRect(rect(), palette.color(QPalette::Window));
        p.setPen(palette.color(QPalette::Mid));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        for (int row = m_scroll->first(); row <= m_scroll->last(); ++row) paintItem(p, palette, row);
        if (m_scroll->scrolls()) paintScrollArrows(p, palette);
    }

    // The open level gets every mouse event; those over an outer level go there.
    void mouseMoveEvent(QMouseEvent* event) override { hoverAt(event->globalPosition().toPoint()); }

    // Only the left button chooses: a right press that opened the menu and is
    // let go over an item leaves it open.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        const int row = rowAt(event->position().toPoint());
        if (row == kNone) return;
        setHighlight(row);
        activate(false);
    }

    void mousePressEvent(QMouseEvent* event) override { pressAt(event->globalPosition().toPoint()); }

    void wheelEvent(QWheelEvent* event) override {
        const int notches = event->angleDelta().y() / 120;
        if (notches != 0 && m_scroll->scrollBy(-notches * kWheelRows)) update();
    }

    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Down: setHighlight(step(m_highlight, +1)); break;
        case Qt::Key_Up: setHighlight(step(m_highlight, -1)); break;
        case Qt::Key_Home: setHighlight(step(kNone, +1)); break;
        case Qt::Key_End: setHighlight(step(kNone, -1)); break;
        case Qt::Key_Right:
            if (m_highlight != kNone && m_items[static_cast<std::size_t>(m_highlight)].kind == PopupItem::Kind::Submenu)
                openSubmenu(true);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter: activate(true); break;
        case Qt::Key_Left:
            if (m_parentLevel) close();
            break;
        case Qt::Key_Escape: close(); break;
        default: break;
        }
    }

    void closeEvent(QCloseEvent* event) override {
        closeSubmenu();
        m_hoverTimer.stop();
        m_scrollTimer.stop();
        if (m_parentLevel)
            m_parentLevel->submenuClosed();
        else
            m_session.loop.quit();
        QWidget::closeEvent(event);
    }

private:
    Session& m_session;
    const std::vector<PopupItem>& m_items;
    PopupLevel* m_parentLevel;
    std::vector<QImage> m_pictures;
    std::vector<int> m_heights;
    int m_width = 0;
    std::optional<PopupScroll> m_scroll;  // laid out when it pops up
    int m_highlight = kNone;
    QTimer m_hoverTimer;
    QTimer m_scrollTimer;
    PopupScroll::Arrow m_scrolling = PopupScroll::Arrow::None;
    std::unique_ptr<PopupLevel> m_submenu;
    int m_submenuRow = kNone;

    const PopupItem& item(int row) const { return m_items[static_cast<std::size_t>(row)]; }
    bool selectable(int row) const { return item(row).kind != PopupItem::Kind::Separator; }

    int rowHeight(int row) const {
        if (!selectable(row)) return kSeparatorHeight;
        const QImage& picture = m_pictures[static_cast<std::size_t>(row)];
        return std::max(picture.isNull() ? kTextRowHeight : picture.height(), kCheckColumn) + 2;
    }

    int contentWidth(int row) const {
        const QImage& picture = m_pictures[static_cast<std::size_t>(row)];
        return picture.isNull() ? fontMetrics().horizontalAdvance(QString::fromStdString(item(row).text)) + 8
                                : picture.width();
    }

    void layOut() {
        int width = 0;
        for (int row = 0; row < static_cast<int>(m_items.size()); ++row) {
            m_heights.push_back(rowHeight(row));
            if (selectable(row)) width = std::max(width, contentWidth(row));
        }
        m_width = kBorder + kCheckColumn + width + kArrowColumn + kBorder;
    }

    // Where a row is drawn; nothing while it is scrolled out of sight.
    std::optional<QRect> rowRect(int row) const {
        const std::optional<PopupScroll::Span> span = m_scroll->rowSpan(row);
        if (!span) return std::nullopt;
        return QRect(kBorder, span->top, m_width - 2 * kBorder, span->height);
    }

    int rowAt(QPoint point) const {
        if (point.x() < kBorder || point.x() >= m_width - kBorder) return kNone;
        const int row = m_scroll->rowAt(point.y());
        return row != kNone && selectable(row) ? row : kNone;
    }

    // The next selectable row from `from` in direction `by`, wrapping round.
    int step(int from, int by) const {
        const int count = static_cast<int>(m_items.size());
        int row = from == kNone ? (by > 0 ? -1 : count) : from;
        for (int tries = 0; tries < count; ++tries) {
            row = (row + by + count) % count;
            if (selectable(row)) return row;
        }
        return kNone;
    }

    void setHighlight(int row) {
        if (row == m_highlight) return;
        m_highlight = row;
        if (row != kNone) m_scroll->ensureVisible(row);
        update();
    }

    // While the pointer rests on a scroll arrow the rows move a step at a time.
    void scrollWhileOn(PopupScroll::Arrow arrow) {
        if (arrow == m_scrolling) return;
        m_scrolling = arrow;
        if (arrow == PopupScroll::Arrow::None) {
            m_scrollTimer.stop();
            return;
        }
        scrollStep();
        m_scrollTimer.start();
    }

    void scrollStep() {
        if (m_scroll->scrollBy(m_scrolling == PopupScroll::Arrow::Up ? -1 : +1)) update();
    }

    void activate(bool byKeyboard) {
        if (m_highlight == kNone) return;
        if (item(m_highlight).kind == PopupItem::Kind::Submenu) {
            openSubmenu(byKeyboard);
            return;
        }
        m_session.chosen = item(m_highlight).id;
        dismissAll();
    }

    void dismissAll() {
        PopupLevel* root = this;
        while (root->m_parentLevel) root = root->m_parentLevel;
        root->close();
    }

    void hoverAt(QPoint global) {
        const QPoint local = mapFromGlobal(global);
        scrollWhileOn(rect().contains(local) ? m_scroll->arrowAt(local.y()) : PopupScroll::Arrow::None);
        if (!rect().contains(local)) {
            if (m_parentLevel) m_parentLevel->hoverAt(global);
            return;
        }
        const int row = rowAt(local);
        if (row == kNone || row == m_highlight) return;
        setHighlight(row);
        m_hoverTimer.start();
    }

    // A press on an outer level closes the levels above it; one outside every
    // level dismisses the menu.
    void pressAt(QPoint global) {
        if (rect().contains(mapFromGlobal(global))) return;
        PopupLevel* outer = m_parentLevel;
        if (!outer) {
            dismissAll();
            return;
        }
        close();
        outer->pressAt(global);
    }

    void followHover() {
        if (m_highlight == m_submenuRow) return;
        closeSubmenu();
        if (m_highlight != kNone && item(m_highlight).kind == PopupItem::Kind::Submenu) openSubmenu(false);
    }

    void openSubmenu(bool highlightFirst) {
        if (m_submenuRow != m_highlight) closeSubmenu();
        if (!m_submenu) {
            m_submenuRow = m_highlight;
            m_submenu = std::make_unique<PopupLevel>(m_session, item(m_highlight).submenu, this);
            const QRect row = rowRect(m_highlight).value_or(QRect());
            m_submenu->popUp(mapToGlobal(QPoint(width() - kBorder, row.top() - kBorder)), pos().x() + kBorder,
                             mapToGlobal(QPoint(0, row.bottom() + 1 + kBorder)).y());
        }
        if (highlightFirst) m_submenu->highlightFirst();
    }

    // Its close event tells this level through submenuClosed.
    void closeSubmenu() {
        if (m_submenu) m_submenu->close();
    }

    void submenuClosed() {
        // Deleted from the event loop: this may run inside its own close event.
        if (m_submenu) m_submenu.release()->deleteLater();
        m_submenuRow = kNone;
    }

    void paintItem(QPainter& p, const QPalette& palette, int row) {
        const QRect r = rowRect(row).value_or(QRect());
        if (!selectable(row)) {
            const int y = r.center().y();
            p.setPen(palette.color(QPalette::Mid));
            p.drawLine(r.left() + 2, y, r.right() - 2, y);
            p.setPen(palette.color(QPalette::Light));
            p.drawLine(r.left() + 2, y + 1, r.right() - 2, y + 1);
            return;
        }
        const bool lit = row == m_highlight;
        const QColor text = palette.color(lit ? QPalette::HighlightedText : QPalette::WindowText);
        if (lit) p.fillRect(r, palette.color(QPalette::Highlight));
        const QImage& picture = m_pictures[static_cast<std::size_t>(row)];
        const QPoint content(r.left() + kCheckColumn,
                             r.top() + (r.height() - (picture.isNull() ? kTextRowHeight : picture.height())) / 2);
        if (picture.isNull()) {
            p.setPen(text);
            p.drawText(QRect(content, QSize(r.width() - kCheckColumn - kArrowColumn, kTextRowHeight)),
                       Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(item(row).text));
        } else {
            p.drawImage(content, picture);
            // The picture keeps its colours; a veil of the highlight marks it.
            if (lit) {
                QColor veil = palette.color(QPalette::Highlight);
                veil.setAlpha(110);
                p.fillRect(QRect(content, picture.size()), veil);
            }
        }
        if (item(row).checked) paintCheck(p, text, QRect(r.left(), r.top(), kCheckColumn, r.height()));
        if (item(row).kind == PopupItem::Kind::Submenu)
            paintArrow(p, text, QRect(r.right() - kArrowColumn + 1, r.top(), kArrowColumn, r.height()));
    }

    static void paintCheck(QPainter& p, const QColor& colour, const QRect& cell) {
        const QPointF c = QRectF(cell).center();
        QPainterPath tick;
        tick.moveTo(c.x() - 4, c.y());
        tick.lineTo(c.x() - 1, c.y() + 3);
        tick.lineTo(c.x() + 4, c.y() - 3);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(colour, 2));
        p.drawPath(tick);
        p.restore();
    }

    // Each arrow is dimmed while there is nothing more to scroll its way.
    void paintScrollArrows(QPainter& p, const QPalette& palette) {
        const int inner = m_width - 2 * kBorder;
        const int h = PopupScroll::kArrowHeight;
        const QRect up(kBorder, kBorder, inner, h), down(kBorder, height() - kBorder - h, inner, h);
        for (const auto& [cell, dy, enabled] :
             {std::tuple{up, -1, m_scroll->canScrollUp()}, std::tuple{down, +1, m_scroll->canScrollDown()}}) {
            p.fillRect(cell, palette.color(QPalette::Window));
            const QPointF c = QRectF(cell).center();
            const QPointF points[] = {
                {c.x() - 4, c.y() - 2.0 * dy}, {c.x() + 4, c.y() - 2.0 * dy}, {c.x(), c.y() + 2.0 * dy}};
            paintPolygon(p, palette.color(enabled ? QPalette::WindowText : QPalette::Mid), points);
        }
    }

    static void paintArrow(QPainter& p, const QColor& colour, const QRect& cell) {
        const QPointF c = QRectF(cell).center();
        const QPointF points[] = {{c.x() - 2, c.y() - 4}, {c.x() + 2, c.y()}, {c.x() - 2, c.y() + 4}};
        paintPolygon(p, colour, points);
    }

    static void paintPolygon(QPainter& p, const QColor& colour, const QPointF (&points)[3]) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(points, 3);
        p.restore();
    }
};

}  // namespace

UINT TrackPopup(const std::vector<PopupItem>& items, POINT at, const Window* owner) {
    if (items.empty()) return 0;
    Session session;
    session.owner = owner ? WidgetOf(*owner) : nullptr;
    PopupLevel root(session, items, nullptr);
    root.popUp(QPoint(at.x, at.y), at.x, at.y);
    session.loop.exec();
    return session.chosen;
}

}  // namespace platform::native
