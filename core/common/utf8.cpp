/*
 * Converts between UTF-8 byte strings and wide strings of code points. utf8ToWide and wideToUtf8
 * round-trip any bytes: a byte outside a valid sequence is kept as U+DC00 plus the byte and turned
 * back into that byte. utf8ToWideForDisplay collapses each malformed sequence into one U+FFFD
 * instead. decodeOne is the validator both decoders share, and widePath and pathToWide apply the
 * round trip to a path's native bytes.
 */
#include "core/common/utf8.h"

namespace brevane::common {

namespace {

constexpr wchar_t escapeBase = 0xDC00;

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Bytes a sequence with this lead byte takes; 0 for a byte that cannot lead one.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

// Length of the valid sequence starting at text[i] and its code point; 0 when invalid.
std::size_t decodeOne(const std::string& text, std::size_t i, char32_t& codePoint)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    const std::size_t length = sequenceLength(lead);
    if (length == 0)
        return 0;
    // Keeps only the payload bits of the lead byte: for a three-byte lead 0xE2, 0x7F >> 3 is 0x0F,
    // leaving 0x2.
    char32_t value = lead & (0x7F >> length);
    // The smallest value each length may carry, so overlong forms are caught: C0 80 decodes to 0,
    // below 0x80.
    const char32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    // A sequence cut off by the end of the text is invalid, so no byte past the end is read.
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[i + k]);
        if (!isContinuation(byte))
            return 0;
        value = (value << 6) | (byte & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not valid UTF-8.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    codePoint = value;
    return length;
}

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::wstring utf8ToWide(const std::string& text)
{
    static_assert(sizeof(wchar_t) == 4, "wide strings hold code points");
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t length = decodeOne(text, i, c);
        if (length == 0) {
            // ASCII always decodes, so only bytes 0x80 to 0xFF reach here; their escapes lie in
            // U+DC80 to U+DCFF, and byte 0xFF becomes U+DCFF.
            out += static_cast<wchar_t>(escapeBase + static_cast<unsigned char>(text[i]));
            ++i;
        } else {
            out += static_cast<wchar_t>(c);
            i += length;
        }
    }
    return out;
}

std::wstring utf8ToWideForDisplay(const std::string& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t length = decodeOne(text, i, c);
        if (length > 0) {
            out += static_cast<wchar_t>(c);
            i += length;
            continue;
        }
        // The continuation bytes a broken sequence did take go with it.
        const std::size_t wanted = sequenceLength(static_cast<unsigned char>(text[i]));
        std::size_t taken = 1;
        // For E2 82 'A', wanted is 3 but 'A' is no continuation byte, so taken stops at 2: one
        // U+FFFD, then 'A'. A stray continuation byte has wanted 0 and takes itself only.
        while (taken < wanted && i + taken < text.size() && isContinuation(static_cast<unsigned char>(text[i + taken])))
            ++taken;
        out += L'\uFFFD';
        i += taken;
    }
    return out;
}

std::string wideToUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (const wchar_t w : text) {
        const auto c = static_cast<char32_t>(w);
        // decodeOne never yields a surrogate, so U+DC80 to U+DCFF here can only be escaped bytes.
        // Other surrogates and values past U+10FFFF become U+FFFD.
        if (c >= escapeBase + 0x80 && c <= escapeBase + 0xFF)
            out += static_cast<char>(c - escapeBase); // a byte kept by utf8ToWide
        else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            appendUtf8(out, 0xFFFD);
        else
            appendUtf8(out, c);
    }
    return out;
}

std::filesystem::path widePath(const std::wstring& path)
{
    return std::filesystem::path(wideToUtf8(path));
}

std::wstring pathToWide(const std::filesystem::path& path)
{
    // native() is passed as a byte string, so the path's bytes are decoded as they stand, without
    // the locale.
    return utf8ToWide(path.native());
}

} // namespace brevane::common
