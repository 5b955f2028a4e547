// Shell: opening documents and addresses with the desktop's default programs.
//
// Contract:
// - ShellExecuteA with no verb (or "open") opens file, a path relative to the
//   current directory or an address with a scheme, with the desktop's opener;
//   the name is passed as one argument, never through a command interpreter.
//   The result is greater than 32 when the opener was started.
#pragma once

#include "platform/win_types.h"

HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show);
