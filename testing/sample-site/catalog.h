#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace sample_site {

// Users and their photo ids. Ids are made from the seed, the user name and the
// photo's position, so the same options always give the same site. Not locked:
// the owner serialises access.
class Catalog {
public:
    explicit Catalog(unsigned seed) : seed_(seed) {}

    void addUser(const std::string& name, int count);
    void addPhotos(const std::string& name, int count);
    bool hasUser(const std::string& name) const { return counts_.count(name) != 0; }
    std::vector<std::string> userNames() const { return order_; }
    std::vector<std::string> idsNewestFirst(const std::string& name) const;

    struct PhotoRef {
        std::string user;
        int index = 0; // 0 = oldest
    };
    std::optional<PhotoRef> find(const std::string& id) const;
    unsigned seed() const { return seed_; }

private:
    std::string makeId(const std::string& name, int index) const;

    unsigned seed_;
    std::map<std::string, int> counts_;
    std::vector<std::string> order_;
    std::unordered_map<std::string, PhotoRef> byId_;
};

std::uint64_t mixBits(std::uint64_t value);
std::uint64_t hashText(const std::string& text, std::uint64_t seed);

} // namespace sample_site
