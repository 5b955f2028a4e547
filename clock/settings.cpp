/*
 * Passes each setting's entry, with its default or new value, to the framework's profile functions
 * under one section.
 */
#include "clock/settings.h"

#include "platform/framework.h"

namespace settings {

int Read(const NumberSetting& setting) { return ReadProfileInt(kSection, setting.entry, setting.defaultValue); }

CString Read(const TextSetting& setting) { return ReadProfileString(kSection, setting.entry, setting.defaultValue); }

void Write(const NumberSetting& setting, int value) {
    CString number;
    number.Format("%d", value);
    // The text overload looks only at the entry, so the default can be null.
    Write(TextSetting{setting.entry, nullptr}, number);
}

void Write(const TextSetting& setting, LPCSTR value) {
    AfxGetApp()->WriteProfileString(kSection, setting.entry, value);
}

}  // namespace settings
