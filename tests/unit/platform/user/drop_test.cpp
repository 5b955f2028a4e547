// Files dropped on a window: WM_DROPFILES, posted only to a window that
// accepts files and is enabled, and the HDROP it carries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/native/native.h"
#include "platform/shell.h"
#include "platform/user/window_internal.h"
#include "platform/user_testing.h"

namespace {

// Follows dropped files from the window's FilesDropped call to the procedure that reads them back.
// Procedure gets the test's Drops as its owner pointer and, for a WM_DROPFILES, appends one entry
// to files and one to points, so the size of files counts deliveries. The message is posted, not
// sent: nothing shows in Drops until DeliverPosted has run the event loop, and each expectation on
// it comes after such a run.
struct Drops {
    std::vector<std::vector<std::string>> files;
    std::vector<POINT> points;
    std::string cut;  // the first file read into a buffer of 5 bytes
};

LRESULT Procedure(void* owner, UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_DROPFILES) return 0;
    auto& drops = *static_cast<Drops*>(owner);
    const HDROP drop = reinterpret_cast<HDROP>(wParam);
    std::vector<std::string> files;
    // Index 0xFFFFFFFF asks for the number of files instead of a name.
    for (UINT i = 0; i < DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0); ++i) {
        // With a null buffer the call returns the name's length without its terminator. The second
        // call therefore gets size() + 1, room for the zero that std::string keeps behind its
        // characters.
        std::string file(DragQueryFileA(drop, i, nullptr, 0), '\0');
        EXPECT_EQ(DragQueryFileA(drop, i, file.data(), static_cast<UINT>(file.size() + 1)), file.size());
        files.push_back(file);
    }
    char buffer[5];
    // A buffer of 5 bytes holds four characters and the terminator, so "/home/u/..." is cut to
    // "/hom" and the result counts the 4 copied.
    EXPECT_EQ(DragQueryFileA(drop, 0, buffer, sizeof buffer), 4u);
    drops.cut = buffer;
    // Only indexes 0 and 1 exist in this drop; one past the end yields 0.
    EXPECT_EQ(DragQueryFileA(drop, 7, buffer, sizeof buffer), 0u);
    POINT point{};
    EXPECT_TRUE(DragQueryPoint(drop, &point));
    drops.files.push_back(files);
    drops.points.push_back(point);
    DragFinish(drop);
    return 0;
}

// Lets the event loop deliver what was posted.
void DeliverPosted() {
    platform::native::ModalLoop loop;
    // The quit has to be scheduled before Run, which holds this thread until the loop ends.
    platform::native::RunOnUiThread([&] { loop.Quit(); }, 50);
    loop.Run();
}

TEST(DroppedFiles, ArriveAsWmDropFilesOnAWindowThatAcceptsThemWhileItIsEnabled) {
    platform::testing::StartGuiForTests();
    Drops drops;
    HWND window = CreatePlatformWindow(Procedure, nullptr, &drops);
    ASSERT_NE(window, nullptr);
    const std::vector<std::string> files{"/home/u/Кот.gif", "/tmp/two.png"};

    window->FilesDropped(files, POINT{5, 6});
    DeliverPosted();
    EXPECT_TRUE(drops.files.empty()) << "the window does not accept files yet";

    DragAcceptFiles(window, TRUE);
    window->FilesDropped(files, POINT{5, 6});
    DeliverPosted();
    ASSERT_EQ(drops.files.size(), 1u);
    EXPECT_EQ(drops.files[0], files);
    EXPECT_EQ(drops.cut, "/hom");
    EXPECT_EQ(drops.points[0].x, 5);
    EXPECT_EQ(drops.points[0].y, 6);

    // Three drops share one delivery: the first meets a disabled window, the other two a window
    // that no longer accepts files. The count staying at 1 covers both refusals.
    EnableWindow(window, FALSE);
    window->FilesDropped(files, POINT{5, 6});
    EnableWindow(window, TRUE);
    DragAcceptFiles(window, FALSE);
    window->FilesDropped(files, POINT{5, 6});
    window->FilesDropped(files, POINT{5, 6});
    DeliverPosted();
    EXPECT_EQ(drops.files.size(), 1u) << "disabled, then no longer accepting";

    DragAcceptFiles(window, TRUE);
    // This drop qualifies, as the window accepts files and is enabled again, so only the
    // destruction before the loop runs can keep it from the procedure.
    window->FilesDropped(files, POINT{1, 2});
    DestroyWindow(window);
    DeliverPosted();
    EXPECT_EQ(drops.files.size(), 1u) << "a window gone before the delivery gets nothing";
}

}  // namespace
