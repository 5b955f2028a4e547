// The driver's popup menu: a window per open level, shown over the window it
// opens from and painted where the level's rules put its rows.
//
// Contract:
// - The user-interface thread's, like the rest of the driver (native.h).
// - The popup decides nothing of what the keys and the pointer do, nor where
//   a row lies: it tells the level's PopupLevelRules and does what they say.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/native/native.h"

namespace platform::native {

struct PopupItem {
    enum class Kind { Separator, Command, Submenu };
    Kind kind = Kind::Command;
    UINT id = 0;
    std::string text;                    // shown when there is no picture
    std::vector<std::uint32_t> picture;  // XRGB rows, pictureWidth x pictureHeight
    int pictureWidth = 0;
    int pictureHeight = 0;
    bool checked = false;
    std::vector<PopupItem> submenu;
};

// The advance of a piece of UTF-8 text in the font the popup menu draws its
// texts in, in pixels.
int MenuTextWidth(const std::string& utf8);

enum class ScrollArrow { None, Up, Down };

// Where a shown row's parts are, in the level's pixels.
struct PopupRowPlace {
    RECT row;      // lit whole when highlighted; a separator's line across its middle
    RECT content;  // the picture, or the box the text is centred in from its left
    RECT check;    // the check mark's cell
    RECT arrow;    // the submenu arrow's cell
};

// Where a submenu opens, in its level's pixels: its top-left corner, and
// where it ends when flipped to fit the work area (x from the level's left).
struct PopupAnchor {
    POINT at;
    POINT flip;
};

// What the popup does after an input to a level.
enum class PopupAction { None, Repaint, OpenSubmenu, OpenSubmenuAtFirst, Choose, Close };

// One open level of a popup menu as the caller lays it out and steers it: the
// popup shows it, paints the rows where it says and tells it the keys and
// where the pointer is, in the level's pixels. Row numbers count the items;
// -1 is none.
class PopupLevelRules {
public:
    virtual ~PopupLevelRules() = default;
    virtual const std::vector<PopupItem>& Items() const = 0;
    // Lays the level out for a work area of that height, which a taller
    // level fits and scrolls in; returns its size.
    virtual SIZE Fit(int availableHeight) = 0;
    virtual int Highlighted() const = 0;
    virtual int FirstShown() const = 0;
    virtual int LastShown() const = 0;
    // Nothing while the row is scrolled out of sight.
    virtual std::optional<PopupRowPlace> RowPlace(int row) const = 0;
    virtual bool Scrolls() const = 0;
    // Whether there is more to scroll the arrow's way.
    virtual bool CanScroll(ScrollArrow arrow) const = 0;
    virtual RECT ArrowPlace(ScrollArrow arrow) const = 0;
    virtual ScrollArrow ArrowAt(POINT point) const = 0;
    // False when nothing moved.
    virtual bool ScrollBy(int rows) = 0;
    virtual PopupAction Key(KeyName key) = 0;
    // Repaint when the pointer highlights another row (a submenu there opens
    // once it rests).
    virtual PopupAction PointerAt(POINT point) = 0;
    // The left button let go at a point.
    virtual PopupAction Released(POINT point) = 0;
    virtual void HighlightFirst() = 0;
    virtual bool HighlightsSubmenu() const = 0;
    // The highlighted command; 0 for none.
    virtual UINT HighlightedId() const = 0;
    // The highlighted row's submenu; null for none.
    virtual std::unique_ptr<PopupLevelRules> Submenu() const = 0;
    virtual PopupAnchor SubmenuAnchor() const = 0;
};

// Shows a popup menu of the owner's (null: none known) with its top-left corner
// at the screen point (moved onto the screen that holds it) until the user
// chooses an item or dismisses it; returns the chosen command, 0 for none.
// Runs a nested event loop.
UINT TrackPopup(std::unique_ptr<PopupLevelRules> menu, POINT at, const Window* owner);

}  // namespace platform::native
