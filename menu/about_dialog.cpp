/*
 * Builds the window's outline in the constructor, applies it with the font and text in
 * OnInitDialog, and ends the modal loop when the left button is released.
 */
#include "menu/about_dialog.h"

#include "clock/clock_dialog.h"
#include "platform/gdi.h"
#include "res/resource_ids.h"

AboutDialog::AboutDialog(CWnd* parent) : CDialog(IDD_ABOUT, parent) {
    m_hRgn = CreateEllipticRgn(0, 0, 150, 150);
    HRGN panel = CreateRoundRectRgn(100, 0, 370, 150, 30, 30);
    // The union is written into m_hRgn, so the panel region can go. The shapes overlap from x =
    // 100 to 150, which joins them into one window.
    CombineRgn(m_hRgn, m_hRgn, panel, RGN_OR);
    DeleteObject(panel);
}

BEGIN_MESSAGE_MAP(AboutDialog, CDialog)
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void AboutDialog::DoDataExchange(CDataExchange* exchange) {
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_TEXT, m_text);
}

BOOL AboutDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // On success the system owns the region, so m_hRgn must not be deleted afterwards.
    SetWindowRgn(m_hRgn, TRUE);
    SetWindowPos(HWND_TOPMOST, 0, 0, 370, 150, SWP_NOMOVE);
    m_font.CreateFont(-10, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, RUSSIAN_CHARSET, OUT_TT_ONLY_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_ROMAN | VARIABLE_PITCH, "Arial");
    m_text.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_font)), TRUE);
    m_text.SetWindowPos(HWND_TOP, 160, 20, 200, 110, 0);
    CString text;
    text.LoadString(IDS_ABOUT_TEXT);
    m_text.SetWindowText(text);
    return TRUE;
}

void AboutDialog::OnLButtonUp(UINT, CPoint) {
    Default();
    CDialog::OnOK();
}

void ClockDialog::OnAbout() {
    AboutDialog about;
    about.DoModal();
}
