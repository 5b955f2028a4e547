// The classes CoCreateInstance makes: each service that implements a class
// registers it here, so the COM runtime knows none of them itself.
#pragma once

#include "platform/com.h"

namespace platform {

// Makes a new object with one reference, owned by the caller.
using ComClassFactory = IUnknown* (*)();

// Registers the class; the last registration of an identifier wins.
void RegisterComClass(REFCLSID classId, ComClassFactory make);

}  // namespace platform
