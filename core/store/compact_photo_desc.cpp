/*
 * Packs a photo description's texts end to end into one heap buffer and records where each text
 * ends, so reading a text back is a view between two offsets. The constructors gather the texts in
 * the order of photoDescTexts and copy them in. text() slices the buffer. expand() copies every
 * text back into a fresh PhotoDesc.
 */
#include "core/store/compact_photo_desc.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace brevane::store {

using site::PhotoDesc;
using site::photoDescTexts;

namespace {

// The views point into desc's own strings, so they stay valid only while desc does; the delegating
// constructor copies them before returning.
std::array<std::string_view, photoDescTexts.size()> textsOf(const PhotoDesc& desc)
{
    std::array<std::string_view, photoDescTexts.size()> texts;
    for (std::size_t n = 0; n < texts.size(); ++n)
        texts[n] = desc.*photoDescTexts[n];
    return texts;
}

} // namespace

CompactPhotoDesc::CompactPhotoDesc(const PhotoDesc& desc) : CompactPhotoDesc(textsOf(desc)) {}

CompactPhotoDesc::CompactPhotoDesc(const std::array<std::string_view, photoDescTexts.size()>& texts)
{
    std::size_t total = 0;
    for (const auto text : texts)
        total += text.size();
    // Pages are limited far below this; only a store file of gigabytes could hold such texts.
    if (total > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("a photo's texts exceed 4 GiB");
    // With every text empty, bytes_ stays null and ends_ stays zero, and text() then returns empty
    // views without touching the buffer.
    if (total == 0)
        return;
    bytes_ = std::make_unique_for_overwrite<char[]>(total);
    std::size_t at = 0;
    for (std::size_t n = 0; n < fieldCount; ++n) {
        if (!texts[n].empty())
            std::memcpy(bytes_.get() + at, texts[n].data(), texts[n].size());
        at += texts[n].size();
        // The ends are cumulative: texts of sizes 3, 0 and 5 give ends 3, 3 and 8, so text(1) is
        // the empty range from 3 to 3.
        ends_[n] = static_cast<std::uint32_t>(at);
    }
}

std::string_view CompactPhotoDesc::text(std::size_t n) const
{
    // A text begins where the one before it ends; n must be below fieldCount.
    const std::uint32_t begin = n == 0 ? 0 : ends_[n - 1];
    return bytes_ ? std::string_view(bytes_.get() + begin, ends_[n] - begin) : std::string_view();
}

PhotoDesc CompactPhotoDesc::expand() const
{
    PhotoDesc desc;
    for (std::size_t n = 0; n < fieldCount; ++n)
        desc.*photoDescTexts[n] = std::string(text(n));
    return desc;
}

} // namespace brevane::store
