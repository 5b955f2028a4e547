// Message maps: the table of the messages and commands a window class handles.
//
// Contract:
// - A class declares its map with DECLARE_MESSAGE_MAP() and defines it with
//   BEGIN_MESSAGE_MAP(Class, Base), ON_... entries and END_MESSAGE_MAP(), as in
//   the framework; each entry adapts its handler to one common signature.
// - ON_COMMAND_TABLE(rows) stands for one ON_COMMAND or ON_COMMAND_RANGE
//   entry per row of a table of commands, in the table's order.
// - CWnd (framework.h) dispatches through the map: the class's entries first,
//   then its base classes'.
#pragma once

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/win_types.h"
#include "platform/window.h"

class CWnd;
class CDC;

struct CPoint : POINT {
    CPoint() : POINT{0, 0} {}
    CPoint(int x, int y) : POINT{x, y} {}
};

// One entry of a message map: a window message, or WM_COMMAND with a range of
// command identifiers, and the handler adapted to the common signature.
struct MessageMapEntry {
    UINT message;
    // Both ends belong to the range: a single command stores its identifier in both, and entries
    // for other messages leave both 0.
    UINT firstId;
    UINT lastId;
    std::function<LRESULT(CWnd*, WPARAM, LPARAM)> handler;
};

// What one line of a map adds: an entry, or a table's entries.
struct MessageMapLine {
    MessageMapLine(MessageMapEntry entry) : entries{std::move(entry)} {}
    MessageMapLine(std::vector<MessageMapEntry> table) : entries(std::move(table)) {}
    std::vector<MessageMapEntry> entries;
};

struct MessageMap {
    MessageMap(const MessageMap* baseMap, std::initializer_list<MessageMapLine> lines) : base(baseMap) {
        for (const MessageMapLine& line : lines)
            entries.insert(entries.end(), line.entries.begin(), line.entries.end());
    }
    const MessageMap* base;
    std::vector<MessageMapEntry> entries;
};

// clang-format off
#define DECLARE_MESSAGE_MAP()                              \
public:                                                    \
    const MessageMap* GetMessageMap() const override;      \
    static const MessageMap* GetThisMessageMap();

// Opens GetThisMessageMap and the braced list of entries, which END_MESSAGE_MAP must close. The
// map is a function-local static, built on the first call; its initializer calls the base class's
// function, so the base map exists before this one is complete. The ThisClass alias is what lets
// the ON_ macros name handlers without repeating the class.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                           \
    const MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); }    \
    const MessageMap* theClass::GetThisMessageMap() {                                    \
        using ThisClass = theClass;                                                       \
        static const MessageMap map{baseClass::GetThisMessageMap(), {
// The ON_ macros each end in a comma, which a braced list allows after its last element, so
// entries need no separators and an empty map also compiles.
#define END_MESSAGE_MAP() \
    }};                   \
    return &map;          \
    }
// clang-format on

namespace message_map {

// The cast is unchecked: an entry may only be run on a window that really is a T, which holds when
// dispatch starts from the window's own GetMessageMap.
template <class T>
T* self(CWnd* window) {
    return static_cast<T*>(window);
}
inline CPoint pointOf(LPARAM lParam) { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }

template <class T>
MessageMapEntry message(UINT msg, void (T::*fn)()) {
    return {msg, 0, 0, [fn](CWnd* w, WPARAM, LPARAM) -> LRESULT {
                (self<T>(w)->*fn)();
                return 0;
            }};
}
template <class T>
MessageMapEntry message(UINT msg, LRESULT (T::*fn)(CPoint)) {
    return {msg, 0, 0, [fn](CWnd* w, WPARAM, LPARAM lp) { return (self<T>(w)->*fn)(pointOf(lp)); }};
}
template <class T>
MessageMapEntry message(UINT msg, void (T::*fn)(UINT, CPoint)) {
    return {msg, 0, 0, [fn](CWnd* w, WPARAM wp, LPARAM lp) -> LRESULT {
                (self<T>(w)->*fn)(static_cast<UINT>(wp), pointOf(lp));
                return 0;
            }};
}
template <class T>
MessageMapEntry message(UINT msg, BOOL (T::*fn)(CDC*)) {
    return {msg, 0, 0,
            [fn](CWnd* w, WPARAM wp, LPARAM) -> LRESULT { return (self<T>(w)->*fn)(reinterpret_cast<CDC*>(wp)); }};
}
template <class T>
MessageMapEntry message(UINT msg, void (T::*fn)(BOOL)) {
    return {msg, 0, 0, [fn](CWnd* w, WPARAM wp, LPARAM) -> LRESULT {
                (self<T>(w)->*fn)(wp != 0);
                return 0;
            }};
}
template <class T>
MessageMapEntry message(UINT msg, HCURSOR (T::*fn)()) {
    return {msg, 0, 0, [fn](CWnd* w, WPARAM, LPARAM) { return reinterpret_cast<LRESULT>((self<T>(w)->*fn)()); }};
}
template <class T>
MessageMapEntry message(UINT msg, void (T::*fn)(HDROP)) {
    return {msg, 0, 0, [fn](CWnd* w, WPARAM wp, LPARAM) -> LRESULT {
                (self<T>(w)->*fn)(reinterpret_cast<HDROP>(wp));
                return 0;
            }};
}
template <class T>
MessageMapEntry message(UINT msg, LRESULT (T::*fn)(WPARAM, LPARAM)) {
    return {msg, 0, 0, [fn](CWnd* w, WPARAM wp, LPARAM lp) { return (self<T>(w)->*fn)(wp, lp); }};
}
template <class T>
MessageMapEntry command(UINT id, void (T::*fn)()) {
    return {WM_COMMAND, id, id, [fn](CWnd* w, WPARAM, LPARAM) -> LRESULT {
                (self<T>(w)->*fn)();
                return 0;
            }};
}
template <class T>
MessageMapEntry commandRange(UINT first, UINT last, void (T::*fn)(UINT)) {
    return {WM_COMMAND, first, last, [fn](CWnd* w, WPARAM wp, LPARAM) -> LRESULT {
                (self<T>(w)->*fn)(LOWORD(wp));
                return 0;
            }};
}

// A table's rows give first and last identifiers and either a handler of the
// command alone (handler) or one given the command of a range (rangeHandler).
template <class Rows>
std::vector<MessageMapEntry> commandTable(const Rows& rows) {
    std::vector<MessageMapEntry> entries;
    for (const auto& row : rows)
        entries.push_back(row.rangeHandler ? commandRange(row.first, row.last, row.rangeHandler)
                                           : command(row.first, row.handler));
    return entries;
}

}  // namespace message_map

#define ON_WM_PAINT() message_map::message(WM_PAINT, &ThisClass::OnPaint),
#define ON_WM_QUERYDRAGICON() message_map::message(WM_QUERYDRAGICON, &ThisClass::OnQueryDragIcon),
#define ON_WM_ERASEBKGND() message_map::message(WM_ERASEBKGND, &ThisClass::OnEraseBkgnd),
#define ON_WM_ENDSESSION() message_map::message(WM_ENDSESSION, &ThisClass::OnEndSession),
#define ON_WM_NCRBUTTONDOWN() message_map::message(WM_NCRBUTTONDOWN, &ThisClass::OnNcRButtonDown),
#define ON_WM_NCPAINT() message_map::message(WM_NCPAINT, &ThisClass::OnNcPaint),
#define ON_WM_NCLBUTTONDBLCLK() message_map::message(WM_NCLBUTTONDBLCLK, &ThisClass::OnNcLButtonDblClk),
#define ON_WM_NCHITTEST() message_map::message(WM_NCHITTEST, &ThisClass::OnNcHitTest),
#define ON_WM_DROPFILES() message_map::message(WM_DROPFILES, &ThisClass::OnDropFiles),
#define ON_WM_LBUTTONUP() message_map::message(WM_LBUTTONUP, &ThisClass::OnLButtonUp),
#define ON_MESSAGE(msg, handler) message_map::message(msg, &ThisClass::handler),
#define ON_COMMAND(id, handler) message_map::command(id, &ThisClass::handler),
#define ON_COMMAND_RANGE(first, last, handler) message_map::commandRange(first, last, &ThisClass::handler),
#define ON_COMMAND_TABLE(rows) message_map::commandTable(rows),
