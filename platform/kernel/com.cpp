/*
 * Keeps a table from class identifiers to factory functions and creates COM objects from it.
 * Services add entries through RegisterComClass; CoCreateInstance looks one up, makes the object
 * and asks it for the wanted interface. The table's mutex is held only while an entry is added or
 * looked up, so a factory runs unlocked.
 */
#include "platform/com.h"

#include <mutex>
#include <vector>

#include "platform/kernel/com_classes.h"

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

struct ComClass {
    GUID id;
    platform::ComClassFactory make;
};

// Filled by the services' registrations before main, read at any time after.
struct ComClasses {
    std::mutex lock;
    std::vector<ComClass> classes;
};

ComClasses& comClasses() {
    // Built on first use, so a registration made during static initialisation finds it ready
    // whatever the order.
    static ComClasses table;
    return table;
}

platform::ComClassFactory factoryOf(REFCLSID classId) {
    ComClasses& table = comClasses();
    const std::lock_guard<std::mutex> held(table.lock);
    // Backwards, because RegisterComClass appends without replacing: the newest duplicate is met
    // first.
    for (auto it = table.classes.rbegin(); it != table.classes.rend(); ++it)
        if (it->id == classId) return it->make;
    return nullptr;
}

}  // namespace

namespace platform {

void RegisterComClass(REFCLSID classId, ComClassFactory make) {
    ComClasses& table = comClasses();
    const std::lock_guard<std::mutex> held(table.lock);
    table.classes.push_back({classId, make});
}

}  // namespace platform

HRESULT CoInitialize(void*) { return S_OK; }

void CoUninitialize() {}

HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD context, REFIID iid, void** object) {
    if (!object) return E_INVALIDARG;
    *object = nullptr;
    const platform::ComClassFactory make = factoryOf(classId);
    if (outer || !(context & CLSCTX_INPROC_SERVER) || !make) return E_NOINTERFACE;
    IUnknown* made = make();
    const HRESULT result = made->QueryInterface(iid, object);
    // Gives up the factory's reference; after a successful QueryInterface the caller's own keeps
    // the object alive.
    made->Release();
    return result;
}
