/*
 * Splits a string resource at its first semicolon; without one, or with an empty title, both
 * outputs stay untouched.
 */
#include "menu/link_table.h"

#include "res/resource_ids.h"

bool ReadLink(UINT index, CString& title, CString& url) {
    CString entry;
    entry.LoadString(IDS_LINK_FIRST + index);
    const int separator = entry.Find(';');
    if (separator < 1) return false;
    title = entry.Left(separator);
    url = entry.Mid(separator + 1);
    return true;
}
