// The program's string table (UTF-8).
#include "platform/resources.h"
#include "res/resource_ids.h"

// Pairs each resource identifier with its text, so wording can change here while code refers to
// the identifier alone. Link rows take consecutive identifiers from IDS_LINK_FIRST and hold a
// title and an address split by a semicolon; the last three, a bare semicolon, leave both parts
// empty. The number and order of %s marks must match the arguments a caller formats in:
// IDS_DROP_FAILED takes the file name, then a reason, and the lower-case rows ending in a full
// stop are worded to follow its colon. Limits such as 64 MiB are plain text here and follow no
// constant.
const StringResource g_stringTable[] = {
    {IDS_APP_NAME, "Velomire"},
    {IDS_LINK_FIRST + 0, "Анимация в Википедии;https://ru.wikipedia.org/wiki/Анимация"},
    {IDS_LINK_FIRST + 1, "Союзмультфильм;https://www.soyuzmultfilm.ru/"},
    {IDS_LINK_FIRST + 2, "Студия Ghibli;https://www.ghibli.jp/"},
    {IDS_LINK_FIRST + 3, "Аниме в Википедии;https://ru.wikipedia.org/wiki/Аниме"},
    {IDS_LINK_FIRST + 4, "Фестиваль в Анси;https://www.annecyfestival.com/"},
    {IDS_LINK_FIRST + 5, "Открытый российский фестиваль анимационного кино;https://www.suzdalfest.ru/"},
    {IDS_LINK_FIRST + 6, "Архив Internet Archive: мультфильмы;https://archive.org/details/animationandcartoons"},
    {IDS_LINK_FIRST + 7, ";"},
    {IDS_LINK_FIRST + 8, ";"},
    {IDS_LINK_FIRST + 9, ";"},
    {IDS_ABOUT_TEXT,
     "Velomire 1.0\r\n"
     "\r\n"
     "Анимированные настольные часы\r\n"
     "Авторы: команда Velomire\r\n"
     "Связь: " VELOMIRE_CONTACT_ADDRESS "\r\n"
     "\r\n"
     "Quenbrak\r\n"
     "Свободное программное обеспечение для рабочего стола"},
    {IDS_ERR_DIRECTDRAW, "Ошибка запуска Velomire\nНе могу инициализировать систему DirectDraw 3.x"},
    {IDS_ERR_CHARACTER, "Ошибка запуска Velomire\nНе могу загрузить изображение персонажа"},
    {IDS_ERR_FACE, "Ошибка запуска Velomire\nНе могу загрузить изображение циферблата"},
    {IDS_DATETIME_PARAMS, "shell32.dll,Control_RunDLL timedate.cpl,,0"},
    {IDS_DATETIME_PROGRAM, "rundll32.exe"},
    {IDS_ERR_HANDS, "Ошибка запуска Velomire\nНе могу создать изображение стрелок циферблата"},
    {IDS_DROP_FAILED, "Не могу сделать персонажа из файла «%s»:\n%s"},
    {IDS_DROP_UNREADABLE, "файл не читается."},
    {IDS_DROP_EMPTY_FILE, "файл пуст."},
    {IDS_DROP_TOO_BIG, "файл больше 64 МиБ."},
    {IDS_DROP_UNSUPPORTED, "это не картинка GIF, WebP или PNG."},
    {IDS_DROP_NO_WEBP, "для картинок WebP нужен модуль Qt из пакета qt6-image-formats-plugins."},
    {IDS_DROP_TOO_LARGE, "картинка больше 16384 точек по стороне или 50 миллионов точек всего."},
    {IDS_DROP_CORRUPT, "картинка повреждена."},
    {IDS_DROP_INVISIBLE, "на картинке нет ни одной видимой точки."},
    {IDS_DROP_BAD_NAME, "из имени файла не получается имя персонажа."},
    {IDS_DROP_NO_FOLDER, "нет папки для своих персонажей."},
    {IDS_DROP_WRITE_FAILED, "не могу записать файл персонажа."},
    {IDS_DROP_HIDDEN, "Персонаж «%s» сохранён, но в меню его закрывает файл\n%s"},
    {IDS_DROP_TRUNCATED, "файл обрезан: картинка в нём не вся."},
    {IDS_DROP_TOO_MANY_PIXELS, "в кадрах картинки больше 67 миллионов точек."},
    {IDS_DROP_TOOK_TOO_LONG, "картинка разбирается дольше 20 секунд."},
    {IDS_DROP_BUILT_IN_NAME, "имя «%s» занято встроенным персонажем."},
    {IDS_DROP_REPLACE, "Персонаж «%s» уже есть:\n%s\nЗаменить его персонажем из файла «%s»?"},
    {IDS_ERR_DATETIME,
     "Не могу открыть настройку даты и времени\n"
     "На этом рабочем столе нет программы для неё.\n"
     "Подойдёт lxqt-admin-time из пакета lxqt-admin или time-admin\n"
     "из пакета gnome-system-tools; время ставит и команда timedatectl."},
};

// The row count, taken here because the array's length comes from its initializer and sizeof needs
// the complete type. The total size divided by the size of one row gives 37 for the rows above,
// and a row added or removed changes it without an edit here. Being a constant expression, it is
// set before any dynamic initialization runs.
const std::size_t g_stringTableSize = sizeof g_stringTable / sizeof g_stringTable[0];
