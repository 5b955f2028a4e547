// Identifiers of the program's resources and commands.
#pragma once

// Dialog templates, menu, icon, bitmaps, sound.
constexpr unsigned IDD_CLOCK = 102;
constexpr unsigned IDR_MAINFRAME = 128;  // program icon
constexpr unsigned IDB_PUMPKINETTE = 129;
constexpr unsigned IDB_FACE = 130;
constexpr unsigned IDR_CONTEXT_MENU = 134;
constexpr unsigned IDB_MENU_LINKS = 136;
constexpr unsigned IDB_MENU_CLOSE = 137;
constexpr unsigned IDB_MENU_MOVE = 138;
constexpr unsigned IDB_MENU_ABOUT = 139;
constexpr unsigned IDB_ABOUT = 140;
constexpr unsigned IDB_MENU_DATETIME = 141;
constexpr unsigned IDB_MENU_CHARACTER = 142;
constexpr unsigned IDB_MENU_AUTOSTART = 143;
constexpr unsigned IDB_MENU_SOUND = 144;
constexpr unsigned IDD_ABOUT = 137;
constexpr int IDC_TEXT = 1003;  // the About box's text
constexpr unsigned IDR_CHIME = 142;  // WAVE

// Strings.
constexpr unsigned IDS_APP_NAME = 57344;
constexpr unsigned IDS_LINK_FIRST = 57345;  // ten entries, "title;url"
constexpr unsigned IDS_ABOUT_TEXT = 57355;
constexpr unsigned IDS_ERR_DIRECTDRAW = 57357;
constexpr unsigned IDS_ERR_CHARACTER = 57358;
constexpr unsigned IDS_ERR_FACE = 57359;
constexpr unsigned IDS_DATETIME_PARAMS = 57360;
constexpr unsigned IDS_DATETIME_PROGRAM = 57361;
constexpr unsigned IDS_ERR_HANDS = 57362;
// A picture dropped on the clock that cannot become a character: the file and why.
constexpr unsigned IDS_DROP_FAILED = 57363;
constexpr unsigned IDS_DROP_UNREADABLE = 57364;
constexpr unsigned IDS_DROP_EMPTY_FILE = 57365;
constexpr unsigned IDS_DROP_TOO_BIG = 57366;
constexpr unsigned IDS_DROP_UNSUPPORTED = 57367;
constexpr unsigned IDS_DROP_NO_WEBP = 57368;
constexpr unsigned IDS_DROP_TOO_LARGE = 57369;
constexpr unsigned IDS_DROP_CORRUPT = 57370;
constexpr unsigned IDS_DROP_INVISIBLE = 57371;
constexpr unsigned IDS_DROP_BAD_NAME = 57372;
constexpr unsigned IDS_DROP_NO_FOLDER = 57374;
constexpr unsigned IDS_DROP_WRITE_FAILED = 57375;
constexpr unsigned IDS_DROP_HIDDEN = 57376;  // the name, the file that hides it
constexpr unsigned IDS_DROP_TRUNCATED = 57385;
constexpr unsigned IDS_DROP_TOO_MANY_PIXELS = 57386;
constexpr unsigned IDS_DROP_TOOK_TOO_LONG = 57387;
constexpr unsigned IDS_DROP_BUILT_IN_NAME = 57388;  // the name
constexpr unsigned IDS_DROP_REPLACE = 57389;        // the name, its file, the picture's
// No date and time settings program on this desktop, and what would serve.
constexpr unsigned IDS_ERR_DATETIME = 57377;

// Commands of the clock window.
constexpr unsigned ID_MOVE = 32771;
constexpr unsigned ID_CLOSE = 32772;
constexpr unsigned ID_ABOUT = 32773;
constexpr unsigned ID_LINK_FIRST = 32774;
constexpr unsigned ID_LINK_LAST = 32783;
constexpr unsigned ID_DATETIME = 32784;
constexpr unsigned ID_AUTOSTART = 32786;
constexpr unsigned ID_CHARACTER_BUILTIN = 32787;
constexpr unsigned ID_CHARACTER_FIRST = 32788;
constexpr unsigned ID_CHARACTER_LAST = 32887;
constexpr unsigned ID_SOUND = 32900;
