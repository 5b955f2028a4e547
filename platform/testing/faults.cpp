#include "platform/testing/faults.h"

#include <cstdlib>
#include <mutex>
#include <set>
#include <sstream>

namespace {

struct FaultSet {
    bool noDirectDraw = false;
    int surfaceLimit = -1;  // no limit
    int surfacesMade = 0;
    std::set<std::string> missing;
    std::set<std::string> broken;
    int pictureFrameDelay = 0;
};

FaultSet parse(const std::string& list) {
    FaultSet set;
    std::istringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        const auto equals = item.find('=');
        const std::string name = item.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : item.substr(equals + 1);
        if (name == "no-directdraw") set.noDirectDraw = true;
        if (name == "offscreen-surfaces") set.surfaceLimit = std::atoi(value.c_str());
        if (name == "missing-resource") set.missing.insert(value);
        if (name == "broken-resource") set.broken.insert(value);
        if (name == "slow-pictures") set.pictureFrameDelay = std::atoi(value.c_str());
    }
    return set;
}

std::mutex g_mutex;

// Only test builds look at the variable; the shipped program has no faults.
std::string faultList() {
#ifdef VELOMIRE_TEST_FAULTS
    const char* list = std::getenv("VELOMIRE_TEST_FAULTS");
    return list ? list : "";
#else
    return "";
#endif
}

FaultSet& activeFaults() {
    static FaultSet instance = parse(faultList());
    return instance;
}

// Must match the T/ID text of the list exactly: type BITMAP and id 101 give "BITMAP/101".
std::string key(const std::string& type, UINT id) { return type + "/" + std::to_string(id); }

}  // namespace

namespace platform::faults {

bool DirectDrawUnavailable() {
    std::lock_guard lock(g_mutex);
    return activeFaults().noDirectDraw;
}

bool TakeOffscreenSurface() {
    std::lock_guard lock(g_mutex);
    FaultSet& f = activeFaults();
    // With a limit of 2 the first two calls return true and the third false, without being
    // counted.
    if (f.surfaceLimit >= 0 && f.surfacesMade >= f.surfaceLimit) return false;
    ++f.surfacesMade;
    return true;
}

bool ResourceMissing(const std::string& type, UINT id) {
    std::lock_guard lock(g_mutex);
    return activeFaults().missing.count(key(type, id)) > 0;
}

bool ResourceBroken(const std::string& type, UINT id) {
    std::lock_guard lock(g_mutex);
    return activeFaults().broken.count(key(type, id)) > 0;
}

int PictureFrameDelayMilliseconds() {
    std::lock_guard lock(g_mutex);
    return activeFaults().pictureFrameDelay;
}

}  // namespace platform::faults
