// The user's interface languages and the resources' language variants.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/resources.h"

namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The locale of messages, "" when it is unset.
std::string messagesLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (std::string value = variable(name); !value.empty()) return value;
    return {};
}

bool isNeutral(const std::string& language) { return language == "ru" || language == "C" || language == "POSIX"; }

std::vector<std::string> split(const std::string& list) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    while (begin <= list.size()) {
        const std::size_t end = std::min(list.find(':', begin), list.size());
        if (end > begin) parts.push_back(list.substr(begin, end - begin));
        begin = end + 1;
    }
    return parts;
}

// A locale name's forms from the most to the least specific, without codeset:
// de_DE.UTF-8@euro gives de_DE@euro, de_DE, de@euro, de.
std::vector<std::string> forms(const std::string& name) {
    const std::size_t at = name.find('@');
    const std::string modifier = at == std::string::npos ? "" : name.substr(at);
    std::string base = name.substr(0, at);
    base = base.substr(0, base.find('.'));
    const std::string language = base.substr(0, base.find('_'));
    std::vector<std::string> result;
    for (const std::string& form : {base + modifier, base, language + modifier, language})
        if (result.empty() || result.back() != form) result.push_back(form);
    return result;
}

const ResourceVariant* variantOf(const std::string& language) {
    for (std::size_t i = 0; i < g_resourceVariantCount; ++i)
        if (language == g_resourceVariants[i].language) return &g_resourceVariants[i];
    return nullptr;
}

// What a language of the list names: found is false when the language has
// no variant and is not the neutral one. The neutral language may have a
// variant too, for texts whose untranslated form is not Russian.
struct Named {
    bool found = false;
    bool neutral = false;
    const ResourceVariant* variant = nullptr;
};

Named named(const std::string& language) {
    for (const std::string& form : forms(language)) {
        const ResourceVariant* variant = variantOf(form);
        if (variant || isNeutral(form)) return {true, isNeutral(form), variant};
    }
    return {};
}

}  // namespace

std::vector<const ResourceVariant*> UserInterfaceVariants() {
    // gettext leaves LANGUAGE aside under the C locale.
    const std::string locale = messagesLocale();
    const std::string language = forms(locale).back();
    if (language.empty() || language == "C" || language == "POSIX") return {};
    const std::string list = variable("LANGUAGE");
    std::vector<const ResourceVariant*> variants;
    for (const std::string& listed : split(list.empty() ? locale : list)) {
        const Named choice = named(listed);
        if (choice.variant) variants.push_back(choice.variant);
        if (choice.neutral) break;
    }
    return variants;
}

LPCSTR LocalizeResourceText(LPCSTR resource, LPCSTR neutral) {
    if (!resource || !neutral) return neutral;
    for (const ResourceVariant* variant : UserInterfaceVariants())
        for (std::size_t i = 0; i < variant->count; ++i) {
            const ResourceTranslation& t = variant->translations[i];
            if (std::strcmp(t.resource, resource) == 0 && std::strcmp(t.neutral, neutral) == 0) return t.text;
        }
    return neutral;
}
