// The settings store's readers: they only read the current user's settings and
// never create or write anything.
#pragma once

#include "platform/framework_core.h"

// The stored text of a REG_SZ value, or defaultValue.
CString ReadProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue);
// The stored number, or defaultValue when missing, not a whole number, out of
// range, or -1 (which stands for a missing value).
int ReadProfileInt(LPCSTR section, LPCSTR entry, int defaultValue);
