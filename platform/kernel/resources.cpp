/*
 * Serves the module's own typed resources and strings through the Win32 resource calls.
 * FindResourceA picks the bytes from an injected fault, a test override or the embedded Qt files,
 * and stores them in a record whose address is the handle. LoadResource passes that handle on, and
 * SizeofResource and LockResource read the record without locking. Strings go from an override or
 * g_stringTable through LocalizeResourceText into the caller's buffer. One store, guarded by its
 * mutex, is shared by the lookups and the test controls.
 */
#include "platform/resources.h"

#include <QByteArray>
#include <QFile>

#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/kernel_testing.h"
#include "platform/testing/faults.h"

// Resource files compiled into a static library need an explicit init.
static void initResources() { Q_INIT_RESOURCE(resources); }

namespace {

struct Resource {
    std::string bytes;
};

struct ResourceStore {
    std::mutex mutex;
    // An absent key means no override; a key holding std::nullopt makes the resource missing.
    std::map<std::pair<std::string, UINT>, std::optional<std::string>> overrides;
    std::map<UINT, std::optional<std::string>> stringOverrides;
    // Handles stay valid for the life of the process: a replaced resource is kept.
    std::map<std::pair<std::string, UINT>, Resource*> current;
    // Owns every record behind a handle. Nothing is removed, so it grows whenever a lookup finds
    // changed bytes.
    std::list<std::unique_ptr<Resource>> kept;
};

ResourceStore& store() {
    static ResourceStore instance;
    return instance;
}

// The marker's address serves as a unique, non-null module handle; its content is never read.
HINSTANCE ownModule() {
    static char marker;
    return reinterpret_cast<HINSTANCE>(&marker);
}

bool isOwnModule(HMODULE module) { return module == nullptr || module == ownModule(); }

// The integer test comes first because only a real pointer may be read as text. Another integer
// type, such as 10, becomes "#10".
std::string typeName(LPCSTR type) {
    if (!IS_INTRESOURCE(type)) return type;
    if (type == RT_BITMAP) return "BITMAP";
    if (type == RT_ICON) return "ICON";
    std::string name = "#";
    name += std::to_string(reinterpret_cast<std::uintptr_t>(type));
    return name;
}

// Type "WAVE" with id 7 is read from ":/res/WAVE/7".
std::optional<std::string> readEmbedded(const std::string& type, UINT id) {
    static std::once_flag once;
    std::call_once(once, initResources);
    QFile file(QString::fromStdString(":/res/" + type + "/" + std::to_string(id)));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray data = file.readAll();
    return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

}  // namespace

HMODULE GetModuleHandleA(LPCSTR moduleName) { return moduleName ? nullptr : ownModule(); }

int LoadStringA(HMODULE module, UINT id, LPSTR buffer, int max) {
    if (!buffer || max <= 0) return 0;
    // Emptied early, so each later return of 0 leaves an empty string.
    buffer[0] = '\0';
    if (!isOwnModule(module) || platform::faults::ResourceMissing("STRING", id)) return 0;
    std::optional<std::string> text;
    {
        ResourceStore& s = store();
        std::lock_guard lock(s.mutex);
        if (auto it = s.stringOverrides.find(id); it != s.stringOverrides.end()) {
            text = it->second;
        } else {
            for (std::size_t i = 0; i < g_stringTableSize; ++i)
                if (g_stringTable[i].id == id) text = g_stringTable[i].text;
        }
    }
    if (!text) return 0;
    text = LocalizeResourceText(("string " + std::to_string(id)).c_str(), text->c_str());
    // With max 5, "Hello" is cut to min(5, 4) = 4 bytes, leaving room for the NUL, and 4 is
    // returned.
    const std::size_t length = std::min(text->size(), static_cast<std::size_t>(max - 1));
    std::memcpy(buffer, text->data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    if (!isOwnModule(module) || !name || !type || !IS_INTRESOURCE(name)) return nullptr;
    const std::string kind = typeName(type);
    const UINT id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name));
    const auto key = std::make_pair(kind, id);
    ResourceStore& s = store();
    std::lock_guard lock(s.mutex);
    std::optional<std::string> bytes;
    // Faults are asked first, so they win over overrides and embedded files.
    if (platform::faults::ResourceMissing(kind, id)) return nullptr;
    if (platform::faults::ResourceBroken(kind, id))
        bytes = std::string("BM\x10\0\0\0garbage", 13);
    else if (auto it = s.overrides.find(key); it != s.overrides.end())
        bytes = it->second;
    else
        bytes = readEmbedded(kind, id);
    if (!bytes) return nullptr;
    // Unchanged bytes give the same handle again. Only the latest record is compared, so bytes
    // going A, B, A make three records.
    Resource*& slot = s.current[key];
    if (!slot || slot->bytes != *bytes) {
        s.kept.push_back(std::make_unique<Resource>(Resource{*bytes}));
        slot = s.kept.back().get();
    }
    return reinterpret_cast<HRSRC>(slot);
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    return resource ? static_cast<DWORD>(reinterpret_cast<Resource*>(resource)->bytes.size()) : 0;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) { return resource; }

LPVOID LockResource(HGLOBAL loaded) {
    return loaded ? static_cast<LPVOID>(static_cast<Resource*>(loaded)->bytes.data()) : nullptr;
}

namespace platform::testing {

// Takes effect at the next FindResourceA; handles already found keep their old bytes.
void OverrideResource(const std::string& type, UINT id, std::optional<std::string> bytes) {
    ResourceStore& s = store();
    std::lock_guard lock(s.mutex);
    s.overrides[{type, id}] = std::move(bytes);
}

void OverrideString(UINT id, std::optional<std::string> text) {
    ResourceStore& s = store();
    std::lock_guard lock(s.mutex);
    s.stringOverrides[id] = std::move(text);
}

// Leaves the records alone, since callers may still hold their handles.
void ClearResourceOverrides() {
    ResourceStore& s = store();
    std::lock_guard lock(s.mutex);
    s.overrides.clear();
    s.stringOverrides.clear();
}

}  // namespace platform::testing
