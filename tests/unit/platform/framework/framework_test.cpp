// The framework: message maps, dialogs' key handling, strings and lists, the
// application name.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/framework.h"
#include "platform/resources.h"
#include "platform/framework_testing.h"
#include "platform/kernel_testing.h"
#include "platform/user_testing.h"

namespace {

// Each handler appends a line to calls, so a test can compare what ran, with which arguments and
// in which order, in one go. OnOK and OnCancel do not call the base class, so they leave the
// dialog open; a test that runs DoModal has to call EndDialog itself.
class Probe : public CDialog {
public:
    Probe() : CDialog(102) {}
    std::vector<std::string> calls;

    void OnPaint() { calls.push_back("paint"); }
    LRESULT OnNcHitTest(CPoint point) {
        calls.push_back("hit " + std::to_string(point.x) + "," + std::to_string(point.y));
        return HTCAPTION;
    }
    void OnNcRButtonDown(UINT hit, CPoint point) {
        calls.push_back("right " + std::to_string(hit) + " " + std::to_string(point.x) + "," + std::to_string(point.y));
    }
    void OnAbout() { calls.push_back("about"); }
    void OnRange(UINT id) { calls.push_back("range " + std::to_string(id)); }
    void OnOK() override { calls.push_back("ok"); }
    void OnCancel() override { calls.push_back("cancel"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Probe, CDialog)
    ON_WM_PAINT()
    ON_WM_NCHITTEST()
    ON_WM_NCRBUTTONDOWN()
    ON_COMMAND(32773, OnAbout)
    ON_COMMAND_RANGE(32787, 32887, OnRange)
END_MESSAGE_MAP()

TEST(MessageMap, DispatchesMessagesCommandsAndRangesAndFallsBackToTheBaseMap) {
    // No window is created here: messages go straight into WindowProc, which looks them up in the
    // map.
    Probe probe;
    probe.WindowProc(WM_PAINT, 0, 0);
    // The coordinates are packed as 16-bit words and must be read back signed: -5 is stored as
    // 0xFFFB and would otherwise arrive as 65531. The handler's result must also come back as
    // WindowProc's.
    EXPECT_EQ(probe.WindowProc(WM_NCHITTEST, 0, MAKELPARAM(-5, 300)), HTCAPTION);
    probe.WindowProc(WM_NCRBUTTONDOWN, HTCAPTION, MAKELPARAM(1200, 40));
    probe.WindowProc(WM_COMMAND, 32773, 0);
    // Both ends of the range belong to it. 32786 and 32888 lie one step outside, match no entry
    // and leave no trace in calls.
    for (UINT id : {32786u, 32787u, 32800u, 32887u, 32888u}) probe.WindowProc(WM_COMMAND, id, 0);
    probe.WindowProc(WM_COMMAND, IDOK, 0);      // the virtual OnOK through CDialog's map
    probe.WindowProc(WM_COMMAND, IDCANCEL, 0);  // the virtual OnCancel through CDialog's map
    const std::vector<std::string> expected = {"paint",       "hit -5,300",  "right 2 1200,40", "about",
                                               "range 32787", "range 32800", "range 32887",     "ok",
                                               "cancel"};
    EXPECT_EQ(probe.calls, expected);
}

TEST(MessageMap, DialogKeysAndCloseRequestsBecomeCommands) {
    platform::testing::StartGuiForTests();
    Probe probe;
    // DoModal blocks and the window exists only while it runs, so the steps are queued first and
    // executed from its message loop.
    platform::testing::RunSoon([&] {
        MSG enter{probe.m_hWnd, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
        // TRUE means the key was consumed as a dialog command; an ordinary letter gives FALSE and
        // is left for normal handling.
        EXPECT_TRUE(probe.PreTranslateMessage(&enter));
        MSG escape{probe.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
        EXPECT_TRUE(probe.PreTranslateMessage(&escape));
        MSG other{probe.m_hWnd, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
        EXPECT_FALSE(probe.PreTranslateMessage(&other));
        probe.SendMessage(WM_CLOSE);
        probe.SendMessage(WM_SYSKEYDOWN, VK_F4);
        // The recording OnOK and OnCancel close nothing, so without this DoModal would not return.
        // The value 5 is passed through as its result.
        probe.EndDialog(5);
    });
    EXPECT_EQ(probe.DoModal(), 5);
    const std::vector<std::string> expected = {"ok", "cancel", "cancel", "cancel"};
    EXPECT_EQ(probe.calls, expected) << "Enter, Esc, WM_CLOSE and Alt+F4";
}

TEST(MessageMap, EndDialogDuringInitialisationNeverShowsTheWindow) {
    platform::testing::StartGuiForTests();
    struct Failing : CDialog {
        Failing() : CDialog(102) {}
        // Starts as true so that the test also fails if OnInitDialog is never called.
        bool visibleAtInit = true;
        BOOL OnInitDialog() override {
            visibleAtInit = IsWindowVisible(m_hWnd);
            EndDialog(0);
            return FALSE;
        }
    } dialog;
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_FALSE(dialog.visibleAtInit);
}

// The menu relies on this: a command posted while a handler runs arrives after
// that handler has returned, in the order posted, and never to a window gone.
TEST(MessageQueue, PostedMessagesArriveLaterInOrderAndOnlyWhileTheWindowLives) {
    platform::testing::StartGuiForTests();
    Probe probe;
    // A null window is refused here, whereas Windows itself would post the message to the calling
    // thread.
    EXPECT_FALSE(PostMessageA(nullptr, WM_COMMAND, 32773, 0));
    platform::testing::RunSoon([&] {
        EXPECT_TRUE(PostMessageA(probe.m_hWnd, WM_COMMAND, 32800, 0));
        EXPECT_TRUE(PostMessageA(probe.m_hWnd, WM_COMMAND, 32773, 0));
        // Recorded after both posts yet expected first, which shows that posting does not call the
        // handlers directly.
        probe.calls.push_back("handler returns");
        // Queued from inside the handler, after the posts, so that both commands are delivered
        // before the dialog ends.
        platform::testing::RunSoon([&] { probe.EndDialog(IDOK); });
    });
    probe.DoModal();
    // When and how often the window is painted is not part of what is tested, so those entries are
    // dropped before comparing.
    std::erase(probe.calls, "paint");
    const std::vector<std::string> expected = {"handler returns", "range 32800", "about"};
    EXPECT_EQ(probe.calls, expected);

    Probe gone;
    platform::testing::RunSoon([&] {
        PostMessageA(gone.m_hWnd, WM_COMMAND, 32773, 0);
        gone.EndDialog(IDOK);  // its window is destroyed before the message is delivered
    });
    gone.DoModal();
    // A second dialog keeps the message loop going after the first window is gone, giving a
    // leftover command the chance to arrive. The Probe named gone outlives its window, so its
    // calls can still be examined.
    Probe waiter;
    platform::testing::RunSoon([&] { waiter.EndDialog(IDOK); }, 50);
    waiter.DoModal();
    std::erase(gone.calls, "paint");
    EXPECT_TRUE(gone.calls.empty());
}

TEST(MessageQueue, CursorPositionIsReadInScreenCoordinates) {
    platform::testing::StartGuiForTests();
    // A null pointer must be refused, not written through.
    EXPECT_FALSE(GetCursorPos(nullptr));
    ASSERT_TRUE(SetCursorPos(300, 200));
    POINT point{0, 0};
    ASSERT_TRUE(GetCursorPos(&point));
    EXPECT_EQ(point.x, 300);
    EXPECT_EQ(point.y, 200);
}

TEST(Strings, CStringAndCStringList) {
    CString path = "/home/u/pCat05.bmp";
    // The last slash is at index 7, so the file name starts at 8, as Mid(8) uses below.
    EXPECT_EQ(path.ReverseFind('/'), 7);
    EXPECT_EQ(path.ReverseFind('\\'), -1);
    EXPECT_EQ(path.Mid(8), CString("pCat05.bmp"));
    // A negative count is taken as zero.
    EXPECT_EQ(path.Left(-1), CString(""));
    EXPECT_EQ(path.Right(4), CString(".bmp"));
    EXPECT_EQ(CString("cat").CompareNoCase("CAT"), 0);
    // Ignoring case, a sorts before B; by raw character codes it would come after, 97 against 66.
    EXPECT_LT(CString("a").CompareNoCase("B"), 0);

    // The 10 is the block size for allocation, not a number of elements: the list starts empty.
    CStringList list(10);
    EXPECT_EQ(list.GetBlockSize(), 10);
    for (const char* s : {"a", "b", "c"}) list.AddTail(s);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetAt(list.FindIndex(2)), CString("c"));
    EXPECT_EQ(list.FindIndex(3), nullptr);
    list.SetAt(list.FindIndex(0), "z");
    std::string joined;
    // GetNext returns the element at pos and then moves pos on; it becomes null after the tail,
    // which ends the loop.
    for (POSITION pos = list.GetHeadPosition(); pos;) joined += list.GetNext(pos).str();
    EXPECT_EQ(joined, "zbc");
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
}

TEST(Application, NameComesFromTheStringTableOrElseTheExecutable) {
    {
        // Constructed without a name, so AfxWinInit has to find one. Each application has its own
        // scope, so the first is gone before the second is made.
        CWinApp app(nullptr);
        ASSERT_TRUE(AfxWinInit());
        EXPECT_STREQ(app.m_pszAppName, "Velomire");
    }
    // nullopt makes the string count as missing, which forces the fallback to the executable's
    // name.
    platform::testing::OverrideString(57344, std::nullopt);
    {
        CWinApp app(nullptr);
        ASSERT_TRUE(AfxWinInit());
        EXPECT_STREQ(app.m_pszAppName, "velomire_tests") << "the executable's name without extension";
        EXPECT_STREQ(AfxGetAppName(), "velomire_tests");
        EXPECT_EQ(std::string(app.m_pszHelpFilePath), std::filesystem::canonical("/proc/self/exe").string() + ".hlp");
    }
    // Overrides outlast the test, so they are cleared to keep later tests on the real string
    // table.
    platform::testing::ClearResourceOverrides();
}

TEST(Resources, StringsCanBeMissingAndMessageBoxesUseTheApplicationName) {
    CString name;
    EXPECT_TRUE(name.LoadString(57344));
    EXPECT_EQ(name, CString("Velomire"));
    platform::testing::OverrideString(57344, std::nullopt);
    EXPECT_FALSE(name.LoadString(57344));
    // A failed load must empty the string; name still held the text of the successful load before
    // it.
    EXPECT_TRUE(name.IsEmpty());
    platform::testing::ClearResourceOverrides();

    std::vector<platform::testing::ShownMessageBox> boxes;
    platform::testing::CaptureMessageBoxes(&boxes);
    AfxMessageBox(57357, MB_ICONERROR);
    // Ends the capture while boxes is still alive, since the hook holds a pointer to it.
    platform::testing::CaptureMessageBoxes(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Ошибка запуска Velomire\nНе могу инициализировать систему DirectDraw 3.x");
    EXPECT_EQ(boxes[0].type, MB_ICONERROR);
    EXPECT_EQ(boxes[0].caption, AfxGetAppName());
}

}  // namespace
