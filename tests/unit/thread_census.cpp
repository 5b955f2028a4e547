// ThreadSanitizer runs the tests labelled "threads" (threaded_suites.txt), so a
// test that starts a thread and is not listed there would escape it. Every
// thread the process starts (ours, Qt's, the sound libraries') is counted
// here, and such a test fails with the list's name in its message.
#if defined(__SANITIZE_THREAD__)

#include <thread>

namespace {

// ThreadSanitizer starts a thread of its own with the process's first thread;
// started here, it is there before any test counts the process's threads.
const bool g_sanitizerThreadStarted = [] {
    std::thread([] {}).join();
    return true;
}();

}  // namespace

#else

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <fstream>
#include <set>
#include <string>

namespace {

std::atomic<unsigned> g_threadsStarted{0};

std::set<std::string> ListedSuites() {
    std::set<std::string> suites;
    for (const char* name : {"threaded_suites.txt", "qt_threaded_suites.txt"}) {
        std::ifstream list(std::string(VELOMIRE_SOURCE_DIR "/tests/unit/") + name);
        for (std::string line; std::getline(list, line);) {
            if (!line.empty() && line.front() != '#') suites.insert(line);
        }
    }
    return suites;
}

class ThreadCensus : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { m_before = g_threadsStarted.load(); }
    void OnTestEnd(const testing::TestInfo& test) override {
        if (g_threadsStarted.load() == m_before || ListedSuites().count(test.test_suite_name())) return;
        ADD_FAILURE() << "this test starts a thread: add \"" << test.test_suite_name()
                      << "\" to tests/unit/threaded_suites.txt, so that ThreadSanitizer runs it";
    }
    unsigned m_before = 0;
};

// Before the result printer, so that its verdict includes the census.
const bool g_installed = [] {
    testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
    testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
    listeners.Append(new ThreadCensus);
    if (printer) listeners.Append(printer);
    return true;
}();

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto next = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
    g_threadsStarted.fetch_add(1);
    return next(thread, attributes, start, argument);
}

#endif
