// Date and time formatting in the user's locale.
//
// Contract:
// - The user's locale is the first set of LC_ALL, LC_TIME and LANG, read at each
//   call, with the formats of that locale's CLDR data ("C" when none is set).
// - GetDateFormatA with DATE_LONGDATE gives the locale's long date. The weekday
//   stays in it, except in locales that decline the month name inside a date
//   ("17 декабря", against the stand-alone "декабрь"): there the date reads as
//   day, month and year alone, as those locales write a long date on Windows.
// - GetTimeFormatA with flags 0 gives the locale's time with seconds, without
//   the time zone.
// - Only what the clock asks for is offered: LOCALE_USER_DEFAULT, no format
//   picture, a SYSTEMTIME that holds a valid date (or time). Anything else fails.
// - Windows' calling convention: size 0 asks for the length the text needs; else
//   the text, UTF-8 and NUL-terminated, is written when it fits in size bytes.
//   The result counts the bytes with the NUL; 0 means failure (also a buffer too
//   small, which is then left untouched).
#pragma once

#include "platform/win_types.h"

using LCID = DWORD;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr DWORD DATE_LONGDATE = 0x00000002;

int GetDateFormatA(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCSTR format, LPSTR buffer, int size);
int GetTimeFormatA(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCSTR format, LPSTR buffer, int size);
