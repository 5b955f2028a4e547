// Writes the translators' template (po/velomire.pot) from the neutral
// resources: every text of the string table, the menu templates and the dialog
// templates that is written in Russian, and the command line's English help.
// Names, placeholders and commands (the application name, which is also the
// settings' name, "1" to "10", "Pumpkinette", "rundll32.exe") have no Cyrillic
// letter and are left out.
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "platform/framework.h"
#include "platform/menu.h"
#include "platform/resources.h"
#include "res/help.h"

namespace {

// UTF-8 of U+0400 to U+04FF begins with 0xD0 to 0xD3.
bool isRussian(const char* text) {
    for (const char* c = text; *c; ++c)
        if (static_cast<unsigned char>(*c) >= 0xD0 && static_cast<unsigned char>(*c) <= 0xD3) return true;
    return false;
}

// A string of a .po file, split after each line break.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    bool broken = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
        if (c == '\n' && i + 1 < text.size()) {
            out += "\"\n\"";
            broken = true;
        }
    }
    return (broken ? "\"\"\n" : "") + out + "\"";
}

class Template {
public:
    explicit Template(std::ostream& out) : m_out(out) {
        m_out << "# The texts of Velomire's resources, for translation.\n"
                 "# Made by `cmake --build <dir> --target pot`: do not edit.\n"
                 "# Each message's context names its resource; a text left untranslated\n"
                 "# is shown in Russian, the resources' own language.\n"
                 "msgid \"\"\nmsgstr \"\"\n"
                 "\"Project-Id-Version: Velomire\\n\"\n"
                 "\"Report-Msgid-Bugs-To: " VELOMIRE_CONTACT_ADDRESS
                 "\\n\"\n"
                 "\"MIME-Version: 1.0\\n\"\n"
                 "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                 "\"Content-Transfer-Encoding: 8bit\\n\"\n";
    }
    void add(const std::string& resource, const char* text, const char* note) {
        if (text && isRussian(text)) addAlways(resource, text, note);
    }
    void addAlways(const std::string& resource, const char* text, const char* note) {
        if (!m_seen.insert(resource + '\x04' + text).second) return;
        m_out << "\n";
        if (note) m_out << "#. " << note << "\n";
        if (std::string(text).find('%') != std::string::npos) m_out << "#, c-format\n";
        m_out << "msgctxt " << quoted(resource) << "\nmsgid " << quoted(text) << "\nmsgstr \"\"\n";
    }

private:
    std::ostream& m_out;
    std::set<std::string> m_seen;
};

// What a translator must know to keep a text working.
const char* noteFor(UINT id) {
    if (id == 57355) return "The About box: eight lines right-aligned in 200 x 110 pixels of 10-pixel Arial.";
    if (id >= 57345 && id <= 57354) return "A link: the menu's title, \";\", then the address it opens.";
    if (id >= 57357 && id <= 57362) return "An error box: keep the line break.";
    return nullptr;
}

void addResources(Template& pot) {
    for (std::size_t i = 0; i < g_stringTableSize; ++i)
        pot.add("string " + std::to_string(g_stringTable[i].id), g_stringTable[i].text, noteFor(g_stringTable[i].id));
    for (std::size_t m = 0; m < g_menuTemplateCount; ++m)
        for (std::size_t i = 0; i < g_menuTemplates[m].count; ++i)
            pot.add("menu " + std::to_string(g_menuTemplates[m].id), g_menuTemplates[m].items[i].text,
                    "A menu item, 12-pixel Arial in 176 pixels; a tab comes before the key.");
    for (std::size_t d = 0; d < g_dialogTemplateCount; ++d)
        for (std::size_t i = 0; i < g_dialogTemplates[d].controlCount; ++i) {
            const LPCSTR text = g_dialogTemplates[d].controls[i].text;
            if (!IS_INTRESOURCE(text)) pot.add("dialog " + std::to_string(g_dialogTemplates[d].id), text, nullptr);
        }
    pot.addAlways("help", g_commandLineHelp,
                  "velomire --help after its usage line, in English untranslated: keep the options, FILE, NAME and "
                  "N, and lines within 80 columns.");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: velomire_res_pot OUTPUT.pot\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    Template pot(out);
    addResources(pot);
    return out ? 0 : 1;
}
