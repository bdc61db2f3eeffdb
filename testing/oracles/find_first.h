#pragma once

#include <boost/regex.hpp>

#include <string>

namespace brevane::oracles {

// Searches the pattern from start to the end of the text; the first match counts.
// Gives capture 1, or an empty string when nothing matches. matchEnd, when given,
// receives the end of the whole match (the text size when nothing matched). Any
// error of the regex engine (too complex, out of stack) counts as no match.
std::string findFirst(const std::string& text, std::size_t start, const boost::regex& pattern,
                      std::size_t* matchEnd = nullptr);

// The same telling a match with an empty capture from no match: true on a match,
// with capture 1 and the end of the whole match.
bool searchFirst(const std::string& text, std::size_t start, const boost::regex& pattern, std::string& capture,
                 std::size_t& matchEnd);

// The same with a pattern given as text (Perl syntax, "." also matches line breaks).
std::string findFirst(const std::string& text, std::size_t start, const std::string& pattern,
                      std::size_t* matchEnd = nullptr);

} // namespace brevane::oracles
