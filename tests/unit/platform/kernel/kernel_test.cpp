/*
 * Exercises the Windows-style events, threads and critical sections of the platform layer, then
 * its COM runtime. The thread tests park a procedure on a manual-reset event, so the test decides
 * when the thread ends and can look at its handle before and after. The COM tests make objects
 * through CoCreateInstance, one from a class registered here and one the shell's link. TestObject
 * counts its living instances in a global, which shows whether the caller's Release really
 * destroys the object.
 */
#include "platform/kernel.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/com.h"
#include "platform/kernel/com_classes.h"
#include "platform/shell_link.h"

namespace {

TEST(Kernel, ManualResetEventStaysSignalledUntilReset) {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    SetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    // The second wait matters: an auto-reset event would have been used up by the first one and
    // time out here.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    ResetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 10), WAIT_TIMEOUT);
    CloseHandle(event);
    EXPECT_EQ(CreateEventA(nullptr, FALSE, FALSE, nullptr), nullptr) << "auto-reset events are not offered";
}

// The parameter is the event to wait for, which must stay open until the wait is over. The 7 is
// what GetExitCodeThread should later report.
DWORD waitThenReturn(LPVOID parameter) {
    WaitForSingleObject(static_cast<HANDLE>(parameter), INFINITE);
    return 7;
}

TEST(Kernel, ThreadHandleIsSignalledWhenTheProcedureReturns) {
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, waitThenReturn, go, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_ABOVE_NORMAL));
    // The procedure is still waiting for the event, so its thread's handle must not be signalled
    // yet.
    EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
    SetEvent(go);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 7u);
    CloseHandle(thread);
    CloseHandle(go);
}

TEST(Kernel, ClosingARunningThreadsHandleLetsItFinish) {
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, waitThenReturn, go, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    CloseHandle(thread);
    SetEvent(go);
    // With the thread's handle closed there is nothing left to wait on, so the pause gives the
    // thread time to leave its wait before the event is closed.
    Sleep(20);
    CloseHandle(go);
}

TEST(Kernel, CriticalSectionIsReentrant) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    // A lock that is not reentrant would block here forever on its own thread. Each entry needs
    // its own leave.
    EnterCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    DeleteCriticalSection(&cs);
}

// A class of the tests' own, made through the COM runtime as the shell's link is.
const GUID kTestClass = {0x7e57c1a5, 0x0001, 0x0002, {0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a}};
std::atomic<int> g_testObjectsAlive{0};

class TestObject final : public platform::RefCounted<IUnknown> {
public:
    TestObject() { ++g_testObjectsAlive; }
    ~TestObject() override { --g_testObjectsAlive; }
    HRESULT QueryInterface(REFIID iid, void** object) override {
        return platform::AnswerQuery<IUnknown>(this, {&IID_IUnknown}, iid, object);
    }
};

TEST(ComRuntime, MakesARegisteredClassWithTheOneReferenceItsCallerOwns) {
    platform::RegisterComClass(kTestClass, [] { return static_cast<IUnknown*>(new TestObject); });
    void* made = nullptr;
    ASSERT_EQ(CoCreateInstance(kTestClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &made), S_OK);
    EXPECT_EQ(g_testObjectsAlive, 1);
    // Release returns the count that remains, so 0 means the caller held the only reference.
    EXPECT_EQ(static_cast<IUnknown*>(made)->Release(), 0u);
    EXPECT_EQ(g_testObjectsAlive, 0);
}

TEST(ComRuntime, MakesTheShellsLinkWithBothItsInterfaces) {
    void* link = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, &link), S_OK);
    void* file = nullptr;
    // A successful QueryInterface adds a reference, so both pointers are released below.
    EXPECT_EQ(static_cast<IShellLinkA*>(link)->QueryInterface(IID_IPersistFile, &file), S_OK);
    static_cast<IPersistFile*>(file)->Release();
    static_cast<IShellLinkA*>(link)->Release();
}

TEST(ComRuntime, RefusesWhatItCannotMakeAndLeavesNoObject) {
    const GUID unknownClass = {0x7e57c1a5, 0xdead, 0xbeef, {0, 0, 0, 0, 0, 0, 0, 1}};
    TestObject outer;
    struct Case {
        const char* what;
        const GUID* classId;
        IUnknown* outer;
        DWORD context;
        const IID* iid;
    };
    // kTestClass serves here as an interface identifier that the shell's link does not answer to.
    const Case cases[] = {
        {"an unregistered class", &unknownClass, nullptr, CLSCTX_INPROC_SERVER, &IID_IUnknown},
        {"aggregation", &CLSID_ShellLink, &outer, CLSCTX_INPROC_SERVER, &IID_IShellLinkA},
        {"a server outside the process", &CLSID_ShellLink, nullptr, 0x4, &IID_IShellLinkA},
        {"an interface the class lacks", &CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, &kTestClass},
    };
    for (const Case& c : cases) {
        // The pointer starts out non-null, so finding null afterwards proves that the failed call
        // cleared it.
        void* made = &outer;
        EXPECT_EQ(CoCreateInstance(*c.classId, c.outer, c.context, *c.iid, &made), E_NOINTERFACE) << c.what;
        EXPECT_EQ(made, nullptr) << c.what;
    }
    // Without a place for the result the error is a different one from the refusals above.
    EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, nullptr), E_INVALIDARG);
}

}  // namespace
