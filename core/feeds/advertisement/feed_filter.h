#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace brevane::feeds::advertisement {

// What the feed is filtered against: this program and where it runs.
struct FeedFilter {
    std::string product;
    std::string platform;
    std::string version; // dotted, such as "1.0.1.50"
    std::string country;
    std::string language;
};

// A list attribute ("US, GB"): blanks removed, split at ",". Admits `value` when the list
// is empty, the value is empty, or an item equals it exactly.
bool listAdmits(const std::string& list, const std::string& value);

// A single attribute matches when either side is empty or both are equal.
bool valueMatches(const std::string& attribute, const std::string& value);

// Four parts of 16 bits, separated by "." or ",", packed most significant first.
std::optional<std::uint64_t> parseVersion(const std::string& text);

// Accepted when min <= version <= max; a bound or version that cannot be read is open.
bool versionInRange(const std::string& min, const std::string& max, const std::string& version);

} // namespace brevane::feeds::advertisement
