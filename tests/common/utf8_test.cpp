/*
 * Tests the conversions between UTF-8 bytes and wide strings. utf8ToWide followed by wideToUtf8
 * must give back any byte string unchanged, whether valid or not. utf8ToWideForDisplay instead
 * turns each malformed sequence into one replacement character.
 */
#include "core/common/utf8.h"

#include <gtest/gtest.h>

using namespace brevane::common;

namespace {

TEST(Utf8, NamesAndPathsRoundTripAnyBytes)
{
    // The samples include an empty string, valid multi-byte text and malformed forms (stray bytes,
    // a cut sequence, an overlong form, a surrogate), and each must survive the round trip byte
    // for byte.
    const std::string samples[] = {"",
                                   "plain_name",
                                   "пётр",
                                   "été",
                                   "日本",
                                   "\xF0\x9F\x93\xB7",
                                   "bad\xFF\xFEtail",
                                   "\xC3",
                                   "over\xC0\xAFlong",
                                   "\xED\xA0\x80surrogate"};
    for (const auto& s : samples)
        EXPECT_EQ(wideToUtf8(utf8ToWide(s)), s);
    // Valid input still decodes to its real characters, one wchar_t per character.
    EXPECT_EQ(utf8ToWide("пётр"), L"пётр");
    EXPECT_EQ(utf8ToWide("\xF0\x9F\x93\xB7"), std::wstring(1, wchar_t(0x1F4F7)));
    // widePath stores the wide path as UTF-8 bytes in its native form.
    EXPECT_EQ(widePath(L"/tmp/été").native(), "/tmp/\xC3\xA9t\xC3\xA9");
}

// Text for showing: one U+FFFD per broken sequence, never a kept byte.
TEST(Utf8, DisplayTextReplacesEachMalformedSequenceOnce)
{
    const struct {
        const char* name;
        std::string bytes;
        std::wstring shown;
    } cases[] = {
        {"valid",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xF0\x9F\x98\x80",
         L"Grüße \U0001F600"},
        {"byte that leads nothing",
         "a\xFF"
         "b",
         L"a\uFFFDb"},
        {"stray continuation bytes", "\x80\x80", L"\uFFFD\uFFFD"},
        {"cut at the end", "\xC3", L"\uFFFD"},
        {"cut before another character", "\xE2\x82x", L"\uFFFDx"},
        {"overlong", "\xC0\x80", L"\uFFFD"},
        {"surrogate", "\xED\xA0\x80!", L"\uFFFD!"},
        {"beyond Unicode", "\xF4\x90\x80\x80", L"\uFFFD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8ToWideForDisplay(c.bytes), c.shown) << c.name;
    // The name decoder keeps those bytes instead.
    EXPECT_EQ(wideToUtf8(utf8ToWide("\xC0\x80")), "\xC0\x80");
}

} // namespace
