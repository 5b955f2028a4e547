#include "platform/kernel/casefold.h"

#include <QChar>

namespace platform {
namespace {

// Lone surrogates never come out of valid UTF-8; they carry stray bytes.
constexpr char32_t kStrayByte = 0xDC00;

// The code point starting at text[i] and its length in bytes, or 0 as length
// when the bytes there are not valid UTF-8.
std::pair<char32_t, std::size_t> DecodeAt(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) return {lead, 1};
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || i + length > text.size()) return {0, 0};
    char32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return {0, 0};
        code = (code << 6) | (next & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {0, 0};
    return {code, length};
}

}  // namespace

std::u32string FoldCase(std::string_view text) {
    std::u32string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto [code, length] = DecodeAt(text, i);
        if (length == 0) {
            folded.push_back(kStrayByte + static_cast<unsigned char>(text[i++]));
            continue;
        }
        folded.push_back(QChar::toCaseFolded(code));
        i += length;
    }
    return folded;
}

int CompareIgnoringCase(std::string_view a, std::string_view b) { return FoldCase(a).compare(FoldCase(b)); }

}  // namespace platform
