// The command line's help text (velomire --help, after the usage line).
#include "res/help.h"

// Holds the whole help as one string: the compiler joins the adjacent literals, so each line needs
// its own \n. The include matters, because a namespace-scope const is private to its file unless
// an extern declaration, here the header's, comes first. Descriptions start after 28 characters;
// "--remove-character NAME" with its indent already takes 6 + 23 = 29, so its description moves to
// the next line.
const char g_commandLineHelp[] =
    "An animated analogue desktop clock with a cartoon character in front of its dial.\n"
    "\n"
    "  -h, --help                show this help and exit\n"
    "      --version             show the version and exit\n"
    "      --add-character FILE  make a character of an animated GIF or WebP, or of\n"
    "                            a PNG picture, into your characters folder\n"
    "      --name NAME           the character's name (else the file's name)\n"
    "      --frames N            the PNG is a strip of N frames side by side\n"
    "      --replace             replace a character of the same name\n"
    "      --list-characters     list the characters the menu offers: name, frames\n"
    "                            and folder\n"
    "      --remove-character NAME\n"
    "                            remove a character from your characters folder\n"
    "\n"
    "Without options the clock starts. Characters are the files p<Name><NN>.bmp\n"
    "(NN: the number of frames) in the working directory, in\n"
    "$XDG_DATA_HOME/velomire/characters (your own; ~/.local/share by default) and\n"
    "in velomire/characters under each of $XDG_DATA_DIRS.\n"
    "Settings are kept in $XDG_CONFIG_HOME/Quenbrak/Velomire.conf.\n"
    "See velomire(1) for more.\n";
