#pragma once

#include <filesystem>
#include <string>

namespace brevane::common {

// Decodes UTF-8. A byte that is not part of a valid sequence becomes the lone
// surrogate U+DC00 + byte, so that wideToUtf8 gives back the very same bytes.
std::wstring utf8ToWide(const std::string& text);

// Decodes UTF-8 for showing, never for names or paths: each malformed sequence (a stray
// byte, or a lead byte with the continuation bytes it took) becomes one U+FFFD.
std::wstring utf8ToWideForDisplay(const std::string& text);

// Encodes as UTF-8; the inverse of utf8ToWide for every byte string.
std::string wideToUtf8(const std::wstring& text);

// A path from a wide string without the process locale (std::filesystem would
// convert through the "C" locale and throw on anything beyond ASCII).
std::filesystem::path widePath(const std::wstring& path);

// The inverse of widePath.
std::wstring pathToWide(const std::filesystem::path& path);

} // namespace brevane::common
