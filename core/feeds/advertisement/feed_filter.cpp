/*
 * Matches feed attributes against the filter, where an empty or unreadable side admits.
 * versionInRange depends on parseVersion packing four 16-bit parts so that the packed integers
 * compare in version order.
 */
#include "core/feeds/advertisement/feed_filter.h"

#include <algorithm>
#include <charconv>

namespace brevane::feeds::advertisement {

bool listAdmits(const std::string& list, const std::string& value)
{
    std::string compact = list;
    // With blanks gone, "US, GB" splits into "US" and "GB". An empty item, as in "US,,GB", never
    // equals the non-empty value checked below.
    compact.erase(std::remove(compact.begin(), compact.end(), ' '), compact.end());
    if (compact.empty() || value.empty())
        return true;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = compact.find(',', start);
        // With no comma left, a length of npos takes the rest of the list.
        if (compact.substr(start, comma == std::string::npos ? comma : comma - start) == value)
            return true;
        if (comma == std::string::npos)
            return false;
        start = comma + 1;
    }
}

bool valueMatches(const std::string& attribute, const std::string& value)
{
    return attribute.empty() || value.empty() || attribute == value;
}

std::optional<std::uint64_t> parseVersion(const std::string& text)
{
    std::uint64_t packed = 0;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (at == end || (*at != '.' && *at != ','))
                return std::nullopt;
            ++at;
        }
        std::uint16_t value = 0;
        // A part above 65535 does not fit the uint16_t, so the whole version is unreadable.
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc() || next == at)
            return std::nullopt;
        packed = (packed << 16) | value;
        at = next;
    }
    if (at != end)
        return std::nullopt;
    return packed;
}

bool versionInRange(const std::string& min, const std::string& max, const std::string& version)
{
    const auto current = parseVersion(version);
    // A version that cannot be read passes whatever the bounds are.
    if (!current)
        return true;
    const auto low = parseVersion(min);
    const auto high = parseVersion(max);
    return (!low || *low <= *current) && (!high || *current <= *high);
}

} // namespace brevane::feeds::advertisement
