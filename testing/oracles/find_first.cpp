/*
 * Reference regex search used in tests. searchFirst reports whether the pattern matches from an
 * offset and gives capture 1 and the end of the match. The findFirst overloads wrap it, treat no
 * match and an empty capture alike, and compile a pattern given as text first.
 */
#include "testing/oracles/find_first.h"

namespace brevane::oracles {

bool searchFirst(const std::string& text, std::size_t start, const boost::regex& pattern, std::string& capture,
                 std::size_t& matchEnd)
{
    // Outputs are reset first, so every false return leaves capture empty and matchEnd at the text
    // size.
    capture.clear();
    matchEnd = text.size();
    // A start past the end never matches; a start equal to the size still searches the empty tail.
    if (start > text.size())
        return false;
    try {
        boost::smatch match;
        if (!boost::regex_search(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), match, pattern))
            return false;
        // Offset from the beginning of the whole text, not from start.
        matchEnd = static_cast<std::size_t>(match[0].second - text.begin());
        if (match[1].matched)
            capture = match[1].str();
        return true;
    } catch (const std::exception&) {
        capture.clear();
        matchEnd = text.size();
        return false;
    }
}

std::string findFirst(const std::string& text, std::size_t start, const boost::regex& pattern, std::size_t* matchEnd)
{
    std::string capture;
    std::size_t end = 0;
    searchFirst(text, start, pattern, capture, end);
    if (matchEnd)
        *matchEnd = end;
    return capture;
}

std::string findFirst(const std::string& text, std::size_t start, const std::string& pattern, std::size_t* matchEnd)
{
    try {
        // A pattern that fails to compile is caught below and gives an empty capture.
        return findFirst(text, start, boost::regex(pattern, boost::regex::perl), matchEnd);
    } catch (const std::exception&) {
        if (matchEnd)
            *matchEnd = text.size();
        return {};
    }
}

} // namespace brevane::oracles
