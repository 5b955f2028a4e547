// The command line's help, in English as command-line programs answer under
// the C locale; its translations are the context "help" of po/.
#pragma once

extern const char g_commandLineHelp[];
