// The clock window: a frameless, always-on-top 150 x 150 popup cut to an ellipse,
// without a task-bar button, dragged by any point. It owns every object of the
// clock and runs the animation thread that draws it.
#pragma once

#include <atomic>
#include <span>
#include <string>

#include "clock/character_making.h"
#include "engine/dxscreen.h"
#include "engine/dxsprite.h"
#include "platform/framework.h"
#include "platform/kernel.h"
#include "sound/dxsound.h"

class ClockDialog : public CDialog {
public:
    explicit ClockDialog(CWnd* parent = nullptr);
    ~ClockDialog() override;

    HICON m_hIcon;
    HRGN m_hRgn;
    CToolTipCtrl m_toolTip;
    CDXScreen m_screen;
    CDXSprite m_person;
    CDXSprite m_face;
    CDXSprite m_hands;
    CDXSound m_sound;
    CString m_startupDir;
    CStringList m_characterFiles;
    int m_size;
    // Written by the menu, read by the animation thread: no order is needed.
    std::atomic<int> m_soundOn;
    HANDLE m_threadIdle;
    HANDLE m_stopEvent;
    HANDLE m_thread;

    BOOL PreTranslateMessage(MSG* message) override;

    // Animation thread.
    BOOL StartAnimation();
    void StopAnimation();
    static DWORD AnimationThreadProc(LPVOID window);
    DWORD RunAnimationLoop();
    BOOL TickFrame();

    // Hands renderer.
    void DrawHands(WORD hour, WORD minute, WORD second);

    // Character catalogue.
    // The folders read, first to last: the current directory (empty), the
    // user's characters folder, the shipped ones.
    static void CharacterFolders(CStringList& folders);
    // Where the user's own characters go; empty without a home.
    static CString UserCharacterFolder();
    // A file title ending in two digits that count at least one frame.
    static BOOL EndsInFrameCount(const CString& title);
    void ScanCharacters();
    // The catalogue as the scan builds it, for whoever lists it.
    static void ScanCharacterFiles(CStringList& files);
    static void SortStringList(CStringList& list);
    static CString CharacterNameFromPath(const CString& path);
    static int CharacterFramesFromPath(const CString& path);
    BOOL LoadCharacterFile(const CString& path);
    BOOL LoadBuiltInCharacter();
    BOOL LoadStartupCharacter(const CString& savedName);

    // Character switching.
    void OnCharacter(UINT id);
    // Pictures dropped on the clock made into characters; the first made is chosen.
    void OnDropFiles(HDROP drop);
    LRESULT OnCharacterMade(WPARAM, LPARAM);
    // What a dropped picture is made as.
    static CharacterOrder DropOrder(const std::string& picture, bool replace);
    void ChooseCharacterFile(const std::string& path);
    // Sent when a dropped picture's character is made or refused.
    static constexpr UINT WM_CHARACTER_MADE = WM_USER + 1;
    // The name the menu gives the built-in character.
    static CString BuiltInCharacterName();

    void LocateStartupFolder();
    // A special folder of the shell; empty when there is none.
    static CString SpecialFolderPath(int folder);

    // Context menu, its commands and start at log-on.
    // A command of the context menu, as its top level lists them: a range is
    // the commands of a submenu, whose item on the top level shows the icon.
    struct Command {
        UINT first;
        UINT last;
        UINT icon;
        void (ClockDialog::*handler)();
        void (ClockDialog::*rangeHandler)(UINT command);
        BOOL (*checked)(const ClockDialog& clock);  // null: never checked
    };
    // In the order the menu's items are rendered; the message map binds them.
    static std::span<const Command> Commands();
    CString StartupLinkPath() const;
    BOOL StartupLinkExists() const;
    void OnNcRButtonDown(UINT hitTest, CPoint point);
    void OnDateTime();
    void OnNcLButtonDblClk(UINT hitTest, CPoint point);
    void OnAbout();
    void OnLink(UINT command);
    void OnSound();
    void OnMoveClock();
    void OnCloseClock();
    void OnAutostart();
    static void CreateShortcut(LPCSTR linkPath, LPCSTR targetPath, LPCSTR workingDir, LPCSTR iconPath, int iconIndex);

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;

    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnOK() override;
    BOOL OnEraseBkgnd(CDC* dc);
    void OnEndSession(BOOL ending);
    void OnNcPaint();
    LRESULT OnNcHitTest(CPoint point);

    DECLARE_MESSAGE_MAP()

private:
    // The chime read into m_soundOn, then the place and the character's name.
    struct SavedSettings {
        POINT position;
        CString person;
    };
    SavedSettings ReadSettings();
    // The settings as the window stands: place, character, chime.
    void WriteSettings();
    // Position read from the settings, corrected on the monitor that holds it.
    POINT InitialPosition() const;
    // Builds the scene; FALSE after a failure has ended the dialog.
    BOOL StartScene(const CString& savedPerson);
    // Ends the dialog, then tells the user why.
    void FailStartup(UINT messageId);
    // Puts a sprite in the middle of the screen (halved unsigned differences).
    void CentreSprite(CDXSprite& sprite);

    CharacterMaking m_making;
    bool m_tellingMade = false;
    int m_chosenDrop = 0;  // the drop whose first made character was chosen
};
