#include "core/feeds/advertisement/instance.h"

#include <cstdint>

namespace brevane::advertisement {

instance_impl::instance_impl(const details::rotation& entry)
    : id_(entry.id), url_(entry.url), wtext_(utf8_to_wide(entry.text)), text_(entry.text), image_url_(entry.image_url)
{
}

std::wstring utf8_to_wide(const std::string& text)
{
    constexpr wchar_t replacement = 0xFFFD;
    std::wstring out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        std::uint32_t code = 0;
        std::uint32_t least = 0;
        if (lead < 0x80) {
            out.push_back(static_cast<wchar_t>(lead));
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, least = 0x10000;
        } else {
            out.push_back(replacement);
            ++i;
            continue;
        }
        int taken = 1;
        while (taken < length && i + taken < text.size() &&
               (static_cast<unsigned char>(text[i + taken]) & 0xC0) == 0x80) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
            ++taken;
        }
        const bool whole = taken == length;
        const bool valid = whole && code >= least && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        out.push_back(valid ? static_cast<wchar_t>(code) : replacement);
        i += taken;
    }
    return out;
}

} // namespace brevane::advertisement
