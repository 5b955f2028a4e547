// The About box: a circular picture and a text panel with rounded corners, in a
// frameless window shaped by a region, closed by a click.
#pragma once

#include "platform/framework.h"

class AboutDialog : public CDialog {
public:
    explicit AboutDialog(CWnd* parent = nullptr);

    CStatic m_text;
    HRGN m_hRgn;
    CFont m_font;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnLButtonUp(UINT flags, CPoint point);

    DECLARE_MESSAGE_MAP()
};
