/*
 * Pulls data out of the viewer's HTML pages with Boost regular expressions and plain string
 * searches. List pages yield photo links, through photoLinks or the stop-early walkPhotoLinks,
 * plus a user name and the link to the next list page. Photo pages are turned into a PhotoDesc
 * field by field with the page_scan helpers, and the caption comes from the title text. The three
 * list-page regexes are compiled once, on first use, and shared by every caller and thread.
 */
#include "downloader/instagram/scrape.h"

#include "downloader/instagram/find_first.h"
#include "downloader/instagram/names.h"
#include "downloader/instagram/page_scan.h"

namespace brevane::downloader::instagram {

namespace patterns {
const char* const photoLink = R"re(class[^=]*=[^"]*"photo"[^>]*>.*?<a.*?href[^=]*=[^"]*"([^"]*)")re";
const char* const userName = R"re(class[^=]*=[^"]*"username"[^>]*>([^<]+)<)re";
const char* const nextPage = R"re(<a[^>]*href="([^"]*?)"[^>]*rel="next"[^>]*?>)re";
const char* const id = R"re(<link .*?rel="canonical".*?href="[^"]*?([\d_]+)")re";
const char* const photoUserName = R"re(<title>.*?@(\w+))re";
const char* const filter = R"re(<span.*?class="filter".*?>.*?(\w+))re";
const char* const webUrl = R"re(<meta.*?property="og:url".*?content="([^"]*?)")re";
const char* const originalUrl = R"re(<a.*?href="([^"]*?)"[^>]*?>Orig<)re";
const char* const smallPicUrl = R"re(<a.*?href="([^"]*?)"[^>]*?>Thumb<)re";
const char* const mediumPicUrl = R"re(<a.*?href="([^"]*?)"[^>]*?>Mid<)re";
const char* const bigPicUrl = R"re(<a.*?href="([^"]*?)"[^>]*?>Large<)re";
const char* const title = R"re(<title>(.*)</title>)re";
} // namespace patterns

namespace {

// Compiled once and never destroyed: detached load threads may still scrape while
// the process exits.
struct Compiled {
    boost::regex photoLink{patterns::photoLink, boost::regex::perl};
    boost::regex userName{patterns::userName, boost::regex::perl};
    boost::regex nextPage{patterns::nextPage, boost::regex::perl};
};

// A function-local static is initialised once even when several threads call at the same time, so
// the regexes are compiled on the first call only.
const Compiled& compiled() {
    static const Compiled* const all = new Compiled;
    return *all;
}

// Strips ASCII whitespace from both ends; an empty text or one of only whitespace gives an empty
// string. Example: " ab\n" gives first 1 and last 2, so substr(1, 2) is "ab".
std::string trimmed(const std::string& text) {
    const char* space = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

} // namespace

std::vector<std::string> photoLinks(const std::string& page) {
    std::vector<std::string> links;
    std::string link;
    // The loop relies on searchFirst moving position past each match it reports; it ends at the
    // first call that returns false.
    for (std::size_t position = 0; searchFirst(page, position, compiled().photoLink, link, position);)
        links.push_back(link);
    return links;
}

void walkPhotoLinks(const std::string& page, const std::function<bool(const std::string& address)>& visit) {
    const std::string base = webViewerBase();
    std::string link;
    for (std::size_t position = 0; searchFirst(page, position, compiled().photoLink, link, position);) {
        // A false from visit returns at once, so later links on the page are never scanned.
        if (isSitePath(link) && !visit(base + link))
            return;
    }
}

// Needs exactly two '|' characters. Example: "a | b | c" gives first 2, second 6 and no third, so
// substr(3, 3) is " b ", trimmed to "b"; "a | b" or "a|b|c|d" give an empty caption.
std::string captionFromTitle(const std::string& title) {
    const auto first = title.find('|');
    const auto second = first == std::string::npos ? first : title.find('|', first + 1);
    if (second == std::string::npos || title.find('|', second + 1) != std::string::npos)
        return {};
    return trimmed(title.substr(first + 1, second - first - 1));
}

PhotoDesc parsePhotoPage(const std::string& page) {
    PhotoDesc desc;
    desc.id = page_scan::canonicalId(page);
    desc.userName = page_scan::titleUserName(page);
    desc.filter = page_scan::filterName(page);
    desc.webUrl = page_scan::announcedUrl(page);
    desc.originalUrl = page_scan::labelledLink(page, "Orig");
    desc.smallPicUrl = page_scan::labelledLink(page, "Thumb");
    desc.mediumPicUrl = page_scan::labelledLink(page, "Mid");
    desc.bigPicUrl = page_scan::labelledLink(page, "Large");
    // The caption is taken from the title only; every other field comes from its own page_scan
    // helper and stays empty when the page lacks it.
    desc.title_utf8 = captionFromTitle(page_scan::titleText(page));
    return desc;
}

std::string userNameFromPage(const std::string& page) {
    std::string name = findFirst(page, 0, compiled().userName);
    // A first match that fails isSafeUserName gives an empty name; later matches are not tried.
    return isSafeUserName(name) ? name : std::string();
}

std::string nextPageLink(const std::string& page) {
    std::string link = findFirst(page, 0, compiled().nextPage);
    // Only the first next link is looked at; one that is not a site path gives an empty link,
    // which ends a walk.
    return isSitePath(link) ? link : std::string();
}

} // namespace brevane::downloader::instagram
