/*
 * Builds photo descriptions and list-page results from the list_scan and page_scan captures, then
 * applies the caps on ids, addresses and captions. A link must pass isFollowableLink before it is
 * followed, and walkPhotoLinks prefixes each one with the base read once per call. Page names pass
 * isSafeUserName only in userNameFromPage; userNameAsFound keeps the raw text.
 */
#include "core/site/scrape.h"

#include "core/site/list_scan.h"
#include "core/site/names.h"
#include "core/site/page_scan.h"

namespace brevane::site {

namespace {

std::string trimmed(const std::string& text)
{
    const char* space = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    // find_last_not_of cannot fail here, since a non-space byte exists at first.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

bool isFollowableLink(const std::string& link)
{
    return link.size() <= kMaxAddressBytes && isSitePath(link);
}

// Dropped rather than cut: a cut address names something else.
std::string cappedAddress(std::string address)
{
    return address.size() <= kMaxAddressBytes ? std::move(address) : std::string();
}

// Length of the UTF-8 sequence a lead byte opens; 0 for a continuation or invalid byte.
std::size_t sequenceLength(unsigned char lead)
{
    // 0xE2 gives 3; continuation bytes (0x80 to 0xBF) and bytes from 0xF8 up give 0.
    return lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
}

// Cut before a character the cap would split. Bytes that are not UTF-8 stand for
// themselves and are cut anywhere.
std::string cappedCaption(std::string caption)
{
    if (caption.size() <= kMaxCaptionBytes)
        return caption;
    std::size_t cut = kMaxCaptionBytes;
    // Looks back at most three bytes from the cap, skipping continuation bytes, to the nearest
    // lead byte; when its sequence runs past the cap the cut moves to it. With a 3-byte character
    // starting at cap - 1, lead + 3 > cap, so the cut is cap - 1. An invalid lead, length 0,
    // leaves the cut where it was.
    for (std::size_t lead = cut; lead > 0 && cut - lead < 3;) {
        const auto byte = static_cast<unsigned char>(caption[--lead]);
        if ((byte & 0xC0) == 0x80)
            continue;
        if (lead + sequenceLength(byte) > cut)
            cut = lead;
        break;
    }
    caption.resize(cut);
    return caption;
}

} // namespace

std::vector<std::string> photoLinks(const std::string& page)
{
    std::vector<std::string> links;
    list_scan::eachPhotoLink(page, [&](std::string_view link) {
        links.emplace_back(link);
        return true;
    });
    return links;
}

void walkPhotoLinks(const std::string& page, const std::function<bool(const std::string& address)>& visit)
{
    const std::string base = webViewerBase();
    list_scan::eachPhotoLink(page, [&](std::string_view found) {
        const std::string link(found);
        // A link that cannot be followed answers true, so the walk goes on; otherwise visit's
        // answer decides.
        return !isFollowableLink(link) || visit(base + link);
    });
}

std::string photoIdProblem(const std::string& id)
{
    if (id.empty())
        return "its page names no id";
    // Counted in bytes.
    if (id.size() > kMaxIdBytes)
        return "its id is longer than " + std::to_string(kMaxIdBytes) + " characters";
    return {};
}

std::string captionFromTitle(const std::string& title)
{
    const auto first = title.find('|');
    const auto second = first == std::string::npos ? first : title.find('|', first + 1);
    // Exactly two "|" are needed: "a | b | c" gives "b", while "a | b" or four pieces give
    // nothing.
    if (second == std::string::npos || title.find('|', second + 1) != std::string::npos)
        return {};
    return trimmed(title.substr(first + 1, second - first - 1));
}

PhotoDesc parsePhotoPage(const std::string& page)
{
    PhotoDesc desc;
    desc.id = page_scan::canonicalId(page);
    desc.userName = page_scan::titleUserName(page);
    desc.filter = page_scan::filterName(page);
    desc.webUrl = cappedAddress(page_scan::announcedUrl(page));
    desc.originalUrl = cappedAddress(page_scan::labelledLink(page, "Orig"));
    // Thumb and Large are not capped one by one; the test below drops both together.
    desc.smallPicUrl = page_scan::labelledLink(page, "Thumb");
    desc.mediumPicUrl = cappedAddress(page_scan::labelledLink(page, "Mid"));
    desc.bigPicUrl = page_scan::labelledLink(page, "Large");
    if (desc.smallPicUrl.size() > kMaxAddressBytes || desc.bigPicUrl.size() > kMaxAddressBytes) {
        desc.smallPicUrl.clear();
        desc.bigPicUrl.clear();
    }
    desc.title_utf8 = cappedCaption(captionFromTitle(page_scan::titleText(page)));
    return desc;
}

std::string userNameAsFound(const std::string& page)
{
    return list_scan::userName(page);
}

std::string userNameFromPage(const std::string& page)
{
    std::string name = userNameAsFound(page);
    // An empty name is not safe, so no name and a refused name both give empty.
    return isSafeUserName(name) ? name : std::string();
}

std::string nextPageLink(const std::string& page)
{
    std::string link = list_scan::nextLink(page);
    // An empty link fails isSitePath, so no next link stays empty.
    return isFollowableLink(link) ? link : std::string();
}

} // namespace brevane::site
