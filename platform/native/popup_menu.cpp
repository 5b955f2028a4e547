// The popup menu: one Qt popup window per open level, laid out and steered by
// the level's rules, drawing each item's picture as it is, with a check mark,
// submenu arrows and a highlight where the rules put them.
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
#include "platform/native/popup_menu.h"

namespace platform::native {

int MenuTextWidth(const std::string& utf8) {
    return QFontMetrics(QApplication::font("QWidget")).horizontalAdvance(QString::fromStdString(utf8));
}

namespace {

constexpr int kSubmenuDelayMs = 400;
constexpr int kScrollStepMs = 60;
constexpr int kWheelRows = 3;
constexpr int kNone = -1;

// What every level of one menu shares: the window it opens from, the choice
// and the loop that waits for it.
struct Session {
    QWidget* owner = nullptr;
    QEventLoop loop;
    UINT chosen = 0;
};

QRect qRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
QPoint qPoint(POINT p) { return QPoint(p.x, p.y); }
POINT point(QPoint p) { return POINT{p.x(), p.y()}; }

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
    PopupLevel(Session& session, std::unique_ptr<PopupLevelRules> rules, PopupLevel* parent)
        : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint),
          m_session(session),
          m_rules(std::move(rules)),
          m_parentLevel(parent) {
        setAttribute(Qt::WA_DeleteOnClose, false);
        setMouseTracking(true);
        setWindowTitle(QStringLiteral(VELOMIRE_PROGRAM_NAME) +
                       (parent ? QStringLiteral(" submenu") : QStringLiteral(" menu")));
        for (const PopupItem& item : m_rules->Items()) m_pictures.push_back(pictureOf(item));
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
        const SIZE size = m_rules->Fit(screen ? screen->availableGeometry().height() : 1 << 20);
        const QRect area = screen ? screen->availableGeometry() : QRect(at, QSize(size.cx, 1 << 20));
        setFixedSize(size.cx, size.cy);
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

    void highlightFirst() {
        m_rules->HighlightFirst();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QPalette& palette = QApplication::palette("QMenu");
        p.fillRect(rect(), palette.color(QPalette::Window));
        p.setPen(palette.color(QPalette::Mid));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        for (int row = m_rules->FirstShown(); row <= m_rules->LastShown(); ++row) paintItem(p, palette, row);
        if (m_rules->Scrolls()) paintScrollArrows(p, palette);
    }

    // The open level gets every mouse event; those over an outer level go there.
    void mouseMoveEvent(QMouseEvent* event) override { hoverAt(event->globalPosition().toPoint()); }

    // Only the left button chooses: a right press that opened the menu and is
    // let go over an item leaves it open.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) perform(m_rules->Released(point(event->position().toPoint())));
    }

    void mousePressEvent(QMouseEvent* event) override { pressAt(event->globalPosition().toPoint()); }

    void wheelEvent(QWheelEvent* event) override {
        const int notches = event->angleDelta().y() / 120;
        if (notches != 0 && m_rules->ScrollBy(-notches * kWheelRows)) update();
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (const std::optional<KeyInput> key = KeyInputOf(*event)) perform(m_rules->Key(key->name));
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
    std::unique_ptr<PopupLevelRules> m_rules;
    PopupLevel* m_parentLevel;
    std::vector<QImage> m_pictures;
    QTimer m_hoverTimer;
    QTimer m_scrollTimer;
    ScrollArrow m_scrolling = ScrollArrow::None;
    std::unique_ptr<PopupLevel> m_submenu;
    int m_submenuRow = kNone;

    const PopupItem& item(int row) const { return m_rules->Items()[static_cast<std::size_t>(row)]; }

    void perform(PopupAction action) {
        switch (action) {
        case PopupAction::None: break;
        case PopupAction::Repaint: update(); break;
        case PopupAction::OpenSubmenu:
        case PopupAction::OpenSubmenuAtFirst:
            update();
            openSubmenu(action == PopupAction::OpenSubmenuAtFirst);
            break;
        case PopupAction::Choose:
            m_session.chosen = m_rules->HighlightedId();
            dismissAll();
            break;
        case PopupAction::Close: close(); break;
        }
    }

    // While the pointer rests on a scroll arrow the rows move a step at a time.
    void scrollWhileOn(ScrollArrow arrow) {
        if (arrow == m_scrolling) return;
        m_scrolling = arrow;
        if (arrow == ScrollArrow::None) {
            m_scrollTimer.stop();
            return;
        }
        scrollStep();
        m_scrollTimer.start();
    }

    void scrollStep() {
        if (m_rules->ScrollBy(m_scrolling == ScrollArrow::Up ? -1 : +1)) update();
    }

    void dismissAll() {
        PopupLevel* root = this;
        while (root->m_parentLevel) root = root->m_parentLevel;
        root->close();
    }

    void hoverAt(QPoint global) {
        const QPoint local = mapFromGlobal(global);
        scrollWhileOn(rect().contains(local) ? m_rules->ArrowAt(point(local)) : ScrollArrow::None);
        if (!rect().contains(local)) {
            if (m_parentLevel) m_parentLevel->hoverAt(global);
            return;
        }
        if (m_rules->PointerAt(point(local)) == PopupAction::None) return;
        update();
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
        if (m_rules->Highlighted() == m_submenuRow) return;
        closeSubmenu();
        if (m_rules->HighlightsSubmenu()) openSubmenu(false);
    }

    void openSubmenu(bool highlightFirst) {
        if (m_submenuRow != m_rules->Highlighted()) closeSubmenu();
        if (!m_submenu) {
            m_submenuRow = m_rules->Highlighted();
            m_submenu = std::make_unique<PopupLevel>(m_session, m_rules->Submenu(), this);
            const PopupAnchor anchor = m_rules->SubmenuAnchor();
            m_submenu->popUp(mapToGlobal(qPoint(anchor.at)), pos().x() + anchor.flip.x,
                             mapToGlobal(QPoint(0, anchor.flip.y)).y());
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
        const PopupRowPlace place = m_rules->RowPlace(row).value_or(PopupRowPlace{});
        const QRect r = qRect(place.row);
        if (item(row).kind == PopupItem::Kind::Separator) {
            const int y = r.center().y();
            p.setPen(palette.color(QPalette::Mid));
            p.drawLine(r.left() + 2, y, r.right() - 2, y);
            p.setPen(palette.color(QPalette::Light));
            p.drawLine(r.left() + 2, y + 1, r.right() - 2, y + 1);
            return;
        }
        const bool lit = row == m_rules->Highlighted();
        const QColor text = palette.color(lit ? QPalette::HighlightedText : QPalette::WindowText);
        if (lit) p.fillRect(r, palette.color(QPalette::Highlight));
        const QImage& picture = m_pictures[static_cast<std::size_t>(row)];
        const QRect content = qRect(place.content);
        if (picture.isNull()) {
            p.setPen(text);
            p.drawText(content, Qt::AlignVCenter | Qt::AlignLeft, QString::fromStdString(item(row).text));
        } else {
            p.drawImage(content.topLeft(), picture);
            // The picture keeps its colours; a veil of the highlight marks it.
            if (lit) {
                QColor veil = palette.color(QPalette::Highlight);
                veil.setAlpha(110);
                p.fillRect(content, veil);
            }
        }
        if (item(row).checked) paintCheck(p, text, qRect(place.check));
        if (item(row).kind == PopupItem::Kind::Submenu) paintArrow(p, text, qRect(place.arrow));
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
        for (const auto& [arrow, dy] : {std::tuple{ScrollArrow::Up, -1}, std::tuple{ScrollArrow::Down, +1}}) {
            const QRect cell = qRect(m_rules->ArrowPlace(arrow));
            p.fillRect(cell, palette.color(QPalette::Window));
            const QPointF c = QRectF(cell).center();
            const QPointF points[] = {
                {c.x() - 4, c.y() - 2.0 * dy}, {c.x() + 4, c.y() - 2.0 * dy}, {c.x(), c.y() + 2.0 * dy}};
            paintPolygon(p, palette.color(m_rules->CanScroll(arrow) ? QPalette::WindowText : QPalette::Mid), points);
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

UINT TrackPopup(std::unique_ptr<PopupLevelRules> menu, POINT at, const Window* owner) {
    if (!menu || menu->Items().empty()) return 0;
    Session session;
    session.owner = owner ? WidgetOf(*owner) : nullptr;
    PopupLevel root(session, std::move(menu), nullptr);
    root.popUp(QPoint(at.x, at.y), at.x, at.y);
    session.loop.exec();
    return session.chosen;
}

}  // namespace platform::native
