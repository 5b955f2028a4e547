// The shell-link object: a launcher entry for the autostart folder.
#include "platform/shell_link.h"

#include <QString>

#include <climits>
#include <string>

#include "platform/kernel/com_classes.h"
#include "platform/kernel/whole_file.h"
#include "platform/shell/desktop_entry.h"

const GUID CLSID_ShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IShellLinkA = {0x000214EE, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

class ShellLink final : public platform::RefCounted<IShellLinkA>, public IPersistFile {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        // The two interfaces sit at different addresses in the object, so the pointer must be cast
        // to IPersistFile before it is stored as void*.
        if (object && iid == IID_IPersistFile) {
            AddRef();
            *object = static_cast<IPersistFile*>(this);
            return S_OK;
        }
        return platform::AnswerQuery<IShellLinkA>(this, {&IID_IUnknown, &IID_IShellLinkA}, iid, object);
    }
    // Overridden here so that calls through either interface change the one count kept by
    // RefCounted.
    ULONG AddRef() override { return RefCounted::AddRef(); }
    ULONG Release() override { return RefCounted::Release(); }

    HRESULT SetPath(LPCSTR path) override { return set(m_path, path); }
    HRESULT SetWorkingDirectory(LPCSTR directory) override { return set(m_directory, directory); }
    // The entry names the installed icon of the program.
    HRESULT SetIconLocation(LPCSTR, int) override { return S_OK; }

    HRESULT Save(LPCOLESTR fileName, BOOL) override {
        if (!fileName || m_path.empty()) return E_INVALIDARG;
        const std::string path = QString::fromUtf16(fileName).toStdString();
        const std::optional<std::string> entry = platform::DesktopEntry(m_path, m_directory);
        if (!entry) return E_INVALIDARG;
        return platform::ReplaceFileWhole(path, *entry, 0644) == 0 ? S_OK : E_FAIL;
    }

private:
    static HRESULT set(std::string& field, LPCSTR text) {
        // A refused text leaves the earlier value in place. The limit counts the terminating zero,
        // so with a PATH_MAX of 4096 the longest text taken is 4095 bytes.
        if (!text || std::char_traits<char>::length(text) >= PATH_MAX) return E_INVALIDARG;
        field = text;
        return S_OK;
    }

    std::string m_path;
    std::string m_directory;
};

// The COM runtime makes links by this.
const bool g_shellLinkRegistered = [] {
    platform::RegisterComClass(CLSID_ShellLink,
                               [] { return static_cast<IUnknown*>(static_cast<IShellLinkA*>(new ShellLink)); });
    return true;
}();

}  // namespace

void SHChangeNotify(long, UINT, const void*, const void*) {}
