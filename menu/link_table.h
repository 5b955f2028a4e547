// The link table: string entries 57345 to 57354, each a title, ";" and a URL.
#pragma once

#include "platform/framework_core.h"

// Entry `index`: true with its title (the text before the first ";", at least
// one character) and URL (all the text after it), false for an inactive entry.
bool ReadLink(UINT index, CString& title, CString& url);
