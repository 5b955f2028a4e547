/*
 * Ties a GDI handle to the lifetime of its C++ object. CreateFont drops the font held so far
 * before it stores a new one, and the HFONT operator lends the handle out while the object keeps
 * ownership.
 */
#include "platform/framework.h"
#include "platform/gdi.h"

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    const BOOL deleted = ::DeleteObject(m_hObject);
    // Clearing the handle makes a second call, such as the destructor's, return FALSE instead of
    // deleting twice.
    m_hObject = nullptr;
    return deleted;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                       DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outputPrecision, DWORD clipPrecision,
                       DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
    DeleteObject();
    HFONT font = ::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                              outputPrecision, clipPrecision, quality, pitchAndFamily, face);
    m_hObject = reinterpret_cast<HGDIOBJ>(font);
    return font != nullptr;
}

CFont::operator HFONT() const { return reinterpret_cast<HFONT>(m_hObject); }
