// COM-style objects: interfaces with reference counts and interface queries.
//
// Contract:
// - An object starts with one reference, owned by whoever created it; AddRef
//   adds one, Release gives one up and deletes the object at zero. Counting is
//   safe from any thread.
// - QueryInterface answers the interfaces an object names with one more
//   reference, and E_NOINTERFACE (and a null object) for any other.
// - CoCreateInstance makes an object of a class a service of the platform
//   registered (in process only, without aggregation) and asks it for the
//   interface; an unknown class gives E_NOINTERFACE. CoInitialize and
//   CoUninitialize have nothing to prepare on this platform.
#pragma once

#include <atomic>
#include <initializer_list>

#include "platform/win_types.h"

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

extern const IID IID_IUnknown;

using REFCLSID = const GUID&;
using LPCOLESTR = LPCWSTR;
HRESULT CoInitialize(void* reserved);
void CoUninitialize();
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD context, REFIID iid, void** object);

namespace platform {

// The reference counting every object of the stand-ins shares.
template <typename Interface>
class RefCounted : public Interface {
public:
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override {
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }

private:
    std::atomic<ULONG> m_references{1};
};

// QueryInterface for an object that answers the given interfaces.
template <typename Interface>
HRESULT AnswerQuery(Interface* self, std::initializer_list<const IID*> iids, REFIID iid, void** object) {
    if (object == nullptr) return E_INVALIDARG;
    *object = nullptr;
    for (const IID* known : iids) {
        if (*known == iid) {
            self->AddRef();
            *object = self;
            return S_OK;
        }
    }
    return E_NOINTERFACE;
}

}  // namespace platform
