// The typed forms of the object calls, for callers that see only the handles.
#include "platform/gdi.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"

// Forwards typed handles to the HGDIOBJ forms of SelectObject, DeleteObject and GetObject, which
// do the checks and the work. The cast to the base selects that overload; without it each function
// would call itself for ever. Casting needs the full derived types, hence the object headers, and
// keeps a null handle null.
HGDIOBJ SelectObject(HDC dc, HBITMAP bitmap) { return SelectObject(dc, static_cast<HGDIOBJ>(bitmap)); }
HGDIOBJ SelectObject(HDC dc, HBRUSH brush) { return SelectObject(dc, static_cast<HGDIOBJ>(brush)); }
HGDIOBJ SelectObject(HDC dc, HPEN pen) { return SelectObject(dc, static_cast<HGDIOBJ>(pen)); }
BOOL DeleteObject(HBITMAP bitmap) { return DeleteObject(static_cast<HGDIOBJ>(bitmap)); }
BOOL DeleteObject(HBRUSH brush) { return DeleteObject(static_cast<HGDIOBJ>(brush)); }
BOOL DeleteObject(HPEN pen) { return DeleteObject(static_cast<HGDIOBJ>(pen)); }
BOOL DeleteObject(HRGN region) { return DeleteObject(static_cast<HGDIOBJ>(region)); }
int GetObject(HBITMAP bitmap, int size, LPVOID buffer) { return GetObject(static_cast<HGDIOBJ>(bitmap), size, buffer); }
HGDIOBJ SelectObject(HDC dc, HFONT font) { return SelectObject(dc, static_cast<HGDIOBJ>(font)); }
BOOL DeleteObject(HFONT font) { return DeleteObject(static_cast<HGDIOBJ>(font)); }
