// Module resources: the program's embedded string table and resource files.
//
// Contract:
// - Resources belong to the running program (module handle null or
//   GetModuleHandleA(nullptr)); other modules have none.
// - Strings come from the table in res/ (UTF-8). LoadStringA copies at most
//   max - 1 bytes plus a NUL and returns the bytes copied, 0 when missing.
// - Typed resources (RT_BITMAP, RT_ICON, or a type name such as "WAVE") are files
//   compiled into the program, found by integer identifier. The memory that
//   LockResource returns stays valid and unchanged for the life of the process.
// - Texts have language variants (made from po/ at build time). Each text of a
//   string, a menu template or a dialog template is taken in the first of the
//   user's interface languages whose variant has it, else as the neutral
//   (Russian) resource gives it: text by text, as gettext takes messages.
// - The user's interface languages are read as gettext reads them, at each
//   call: the locale is the first set of LC_ALL, LC_MESSAGES, LANG; when it is
//   unset, C or POSIX (with any codeset) only the neutral texts are used;
//   otherwise the languages are LANGUAGE's colon-separated list, or the locale
//   when LANGUAGE is unset or empty. Each is tried as language_TERRITORY@modifier,
//   language_TERRITORY, language@modifier and language (the codeset dropped);
//   one without a variant is skipped, and the neutral language (ru, C, POSIX)
//   ends the list. The neutral language's own variant, if any, holds only texts
//   whose neutral form is not Russian (the command line's English help).
// - Tests may hide or replace any resource (platform/kernel_testing.h); a replaced
//   string is a neutral text like any other.
#pragma once

#include <vector>

#include "platform/win_types.h"

HMODULE GetModuleHandleA(LPCSTR moduleName);

inline const LPCSTR RT_BITMAP = MAKEINTRESOURCE(2);
inline const LPCSTR RT_ICON = MAKEINTRESOURCE(3);

int LoadStringA(HMODULE module, UINT id, LPSTR buffer, int max);

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
DWORD SizeofResource(HMODULE module, HRSRC resource);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL loaded);

// The string table, defined by the program's resources: id to UTF-8 text.
struct StringResource {
    UINT id;
    const char* text;
};
extern const StringResource g_stringTable[];
extern const std::size_t g_stringTableSize;

// The language variants, defined by the program's resources: for each
// language, translations of neutral texts. A text is named by its resource
// ("string 57355", "menu 134", "dialog 137") and its neutral text.
struct ResourceTranslation {
    const char* resource;
    const char* neutral;
    const char* text;
};
struct ResourceVariant {
    const char* language;  // as gettext names it: "de", "pt_BR"
    const ResourceTranslation* translations;
    std::size_t count;
};
extern const ResourceVariant g_resourceVariants[];
extern const std::size_t g_resourceVariantCount;

// The variants of the user's interface languages that have one, in order.
std::vector<const ResourceVariant*> UserInterfaceVariants();
// The text of the user's interface languages for a neutral text of the named
// resource, or the neutral text itself.
LPCSTR LocalizeResourceText(LPCSTR resource, LPCSTR neutral);
