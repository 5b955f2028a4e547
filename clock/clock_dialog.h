// The clock window: a frameless, always-on-top 150 x 150 popup cut to an ellipse,
// without a task-bar button, dragged by any point. It owns every object of the
// clock.
#pragma once

#include "platform/framework.h"
#include "platform/kernel.h"

class ClockDialog : public CDialog {
public:
    explicit ClockDialog(CWnd* parent = nullptr);
    ~ClockDialog() override;

    HICON m_hIcon;
    HRGN m_hRgn;
    CString m_startupDir;
    CStringList m_characterFiles;
    int m_size;
    int m_soundOn;
    HANDLE m_threadIdle;
    HANDLE m_stopEvent;
    HANDLE m_thread;

    BOOL PreTranslateMessage(MSG* message) override;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;

    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnOK() override;
    BOOL OnEraseBkgnd(CDC* dc);
    void OnNcPaint();
    LRESULT OnNcHitTest(CPoint point);

    DECLARE_MESSAGE_MAP()

private:
    // Position read from the settings, corrected to the work area.
    POINT InitialPosition() const;
};
