/*
 * Builds a repeatable photo catalogue. For each user it keeps only a count of photos and derives
 * each photo's id by hashing the seed, the name and the photo's index, so the ids of a user can be
 * made again on demand. byId_ maps each id back to its user and index for lookups.
 */
#include "testing/sample-site/catalog.h"

namespace sample_site {

std::uint64_t mixBits(std::uint64_t v)
{
    // Scrambles v with three xor-shifts and two multiplications; the same v always gives the same
    // result.
    v ^= v >> 33;
    v *= 0xff51afd7ed558ccdULL;
    v ^= v >> 33;
    v *= 0xc4ceb9fe1a85ec53ULL;
    return v ^ (v >> 33);
}

std::uint64_t hashText(const std::string& text, std::uint64_t seed)
{
    // The seed enters once mixed through the start value, and the result is mixed again after the
    // bytes.
    std::uint64_t h = 1469598103934665603ULL ^ mixBits(seed + 1);
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return mixBits(h);
}

void Catalog::addUser(const std::string& name, int count)
{
    // A repeated name keeps its place in order_ and its photos; only the new count is added.
    if (!hasUser(name)) {
        counts_[name] = 0;
        order_.push_back(name);
    }
    addPhotos(name, count);
}

void Catalog::addPhotos(const std::string& name, int count)
{
    auto it = counts_.find(name);
    // Unknown names are ignored, so addUser must come first.
    if (it == counts_.end())
        return;
    for (int i = 0; i < count; ++i) {
        // Indices continue after the existing ones: adding 3 photos and then 2 gives indices 0 to
        // 2, then 3 and 4.
        const int index = it->second++;
        byId_[makeId(name, index)] = PhotoRef{name, index};
    }
}

std::vector<std::string> Catalog::idsNewestFirst(const std::string& name) const
{
    std::vector<std::string> ids;
    auto it = counts_.find(name);
    if (it == counts_.end())
        return ids;
    // Highest index first, since index 0 is the oldest.
    for (int index = it->second - 1; index >= 0; --index)
        ids.push_back(makeId(name, index));
    return ids;
}

std::optional<Catalog::PhotoRef> Catalog::find(const std::string& id) const
{
    auto it = byId_.find(id);
    if (it == byId_.end())
        return std::nullopt;
    return it->second;
}

// "<media>_<owner>": the media number grows with the position, as on the real service.
std::string Catalog::makeId(const std::string& name, int index) const
{
    // The owner part lies in 1000000..9999999 and is the same for every photo of the user.
    const std::uint64_t owner = 1000000 + hashText(name, seed_) % 9000000;
    // The media number grows by 7919 per index plus a hash term below 1000, so a later photo
    // always gets a larger number: index 0 falls in 300000000..300000999, index 1 starts at
    // 300007919.
    const std::uint64_t media = 300000000ULL + static_cast<std::uint64_t>(index) * 7919ULL +
                                hashText(name + "#" + std::to_string(index), seed_) % 1000;
    return std::to_string(media) + "_" + std::to_string(owner);
}

} // namespace sample_site
