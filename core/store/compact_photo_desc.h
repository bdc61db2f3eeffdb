#pragma once

#include "core/site/photo_desc.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace brevane::store {

// A photo's description as its stored record keeps it: the nine texts in one allocation,
// read as views. A folder of 10^5 photos kept nine strings a photo, most of them on the
// heap, and their headers alone weighed more than the texts.
class CompactPhotoDesc {
public:
    CompactPhotoDesc() = default;
    explicit CompactPhotoDesc(const site::PhotoDesc& desc);
    // The nine texts in the order of photoDescTexts.
    explicit CompactPhotoDesc(const std::array<std::string_view, site::photoDescTexts.size()>& texts);
    CompactPhotoDesc(CompactPhotoDesc&&) noexcept = default;
    CompactPhotoDesc& operator=(CompactPhotoDesc&&) noexcept = default;

    site::PhotoDesc expand() const;
    // The n-th text in the order of photoDescTexts.
    std::string_view text(std::size_t n) const;

    std::string_view id() const { return text(0); }
    std::string_view userName() const { return text(1); }
    std::string_view filter() const { return text(2); }
    std::string_view webUrl() const { return text(3); }
    std::string_view originalUrl() const { return text(4); }
    std::string_view smallPicUrl() const { return text(5); }
    std::string_view mediumPicUrl() const { return text(6); }
    std::string_view bigPicUrl() const { return text(7); }
    std::string_view title_utf8() const { return text(8); }

private:
    static constexpr std::size_t fieldCount = site::photoDescTexts.size();

    std::unique_ptr<char[]> bytes_;
    std::array<std::uint32_t, fieldCount> ends_{}; // where each text ends in bytes_
};

} // namespace brevane::store
