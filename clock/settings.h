// The clock's settings declared once: entries, defaults and ranges, read by the
// framework's profile readers and written through its profile writer.
#pragma once

#include "platform/framework_core.h"

// One value of section "Settings": its entry and its default. Every value is
// stored as text, a number as plain signed decimal.
struct NumberSetting {
    LPCSTR entry;
    int defaultValue;
};
struct TextSetting {
    LPCSTR entry;
    LPCSTR defaultValue;
};

namespace settings {

inline constexpr LPCSTR kSection = "Settings";
// The clock's place: -1 (the default) is none saved. A saved corner is taken
// from a monitor's left or top edge to kInsideEdge pixels inside its right or
// bottom edge; else X becomes kEdgeGap left of the clock's width from the right
// edge and Y kEdgeGap below the top (StartPlace).
inline constexpr NumberSetting kX{"X", -1};
inline constexpr NumberSetting kY{"Y", -1};
inline constexpr int kInsideEdge = 10;
inline constexpr int kEdgeGap = 4;
// The chosen character's name; empty is the built-in one.
inline constexpr TextSetting kPerson{"Person", ""};
// The chime: any number, non-zero is on.
inline constexpr NumberSetting kSound{"Sound", 1};

// By ReadProfileInt's and ReadProfileString's rules.
int Read(const NumberSetting& setting);
CString Read(const TextSetting& setting);
// Through the application's profile writer; a failure is ignored.
void Write(const NumberSetting& setting, int value);
void Write(const TextSetting& setting, LPCSTR value);

}  // namespace settings
