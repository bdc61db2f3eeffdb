#include "fuzz/harness/harness.h"
#include "fuzz/harness/require.h"

#include "core/site/list_scan.h"
#include "core/site/names.h"
#include "core/site/query.h"
#include "core/site/scrape.h"
#include "testing/oracles/scrape_patterns.h"

#include <boost/regex.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brevane::fuzz {

namespace site = brevane::site;

namespace {

const boost::regex& compiledPattern(const char* pattern)
{
    // Compiled once per pattern: compiling them for every input would cost more than the search.
    static std::map<const char*, boost::regex> compiled;
    auto found = compiled.find(pattern);
    if (found == compiled.end())
        found = compiled.emplace(pattern, boost::regex(pattern, boost::regex::perl)).first;
    return found->second;
}

// Whether the written pattern matches from start, with capture 1 and the end of the
// match; nothing when the regex engine gave up (then the linear scan may well find
// more, and no comparison is possible).
std::optional<bool> patternSearch(const std::string& page, std::size_t start, const char* pattern, std::string& capture,
                                  std::size_t& end)
{
    try {
        boost::smatch match;
        if (!boost::regex_search(page.begin() + static_cast<std::ptrdiff_t>(start), page.end(), match,
                                 compiledPattern(pattern)))
            return false;
        capture = match[1].matched ? match[1].str() : std::string();
        end = static_cast<std::size_t>(match[0].second - page.begin());
        return true;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Capture 1 of the first match of the written pattern, empty without one.
std::optional<std::string> patternCapture(const std::string& page, const char* pattern)
{
    std::string capture;
    std::size_t end = 0;
    const auto found = patternSearch(page, 0, pattern, capture, end);
    if (!found)
        return std::nullopt;
    return *found ? capture : std::string();
}

void compareListWithPatterns(const std::string& page)
{
    std::vector<std::string> links;
    std::string link;
    std::size_t end = 0;
    for (std::size_t position = 0;; position = end) {
        const auto found = patternSearch(page, position, oracles::patterns::photoLink, link, end);
        if (!found)
            return;
        if (!*found)
            break;
        links.push_back(link);
    }
    require(site::photoLinks(page) == links, "the photo links differ from the pattern's walk");
    const auto name = patternCapture(page, oracles::patterns::userName);
    require(!name || *name == site::userNameAsFound(page), "the user name differs from its pattern's capture");
    const auto next = patternCapture(page, oracles::patterns::nextPage);
    require(!next || *next == site::list_scan::nextLink(page), "the next link differs from its pattern's capture");
}

void compareWithPatterns(const std::string& page, const site::PhotoDesc& desc)
{
    const std::pair<const char*, const std::string*> fields[] = {
        {oracles::patterns::id, &desc.id},
        {oracles::patterns::photoUserName, &desc.userName},
        {oracles::patterns::filter, &desc.filter},
        {oracles::patterns::webUrl, &desc.webUrl},
        {oracles::patterns::originalUrl, &desc.originalUrl},
        {oracles::patterns::smallPicUrl, &desc.smallPicUrl},
        {oracles::patterns::mediumPicUrl, &desc.mediumPicUrl},
        {oracles::patterns::bigPicUrl, &desc.bigPicUrl},
    };
    for (const auto& [pattern, value] : fields) {
        const auto expected = patternCapture(page, pattern);
        require(!expected || *expected == *value, "a photo page field differs from its pattern's capture");
    }
    if (const auto title = patternCapture(page, oracles::patterns::title))
        require(site::captionFromTitle(*title) == desc.title_utf8, "the caption differs from the title pattern's");
}

bool isUnreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void checkPercentEncoding(const std::string& text)
{
    const std::string encoded = site::percentEncode(text);
    std::string decoded;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const auto c = static_cast<unsigned char>(encoded[i]);
        if (c != '%') {
            require(isUnreserved(c), "percent-encoding left a reserved byte");
            decoded += static_cast<char>(c);
            continue;
        }
        require(i + 2 < encoded.size() && hexValue(encoded[i + 1]) >= 0 && hexValue(encoded[i + 2]) >= 0,
                "a broken percent escape");
        decoded += static_cast<char>(hexValue(encoded[i + 1]) * 16 + hexValue(encoded[i + 2]));
        i += 2;
    }
    require(decoded == text, "percent-encoding lost bytes");
}

} // namespace

void scrapePage(const std::uint8_t* data, std::size_t size)
{
    const std::string page(reinterpret_cast<const char*>(data), size);

    // A list page: links are followed only on the viewer site, names never leave the folder.
    const auto links = site::photoLinks(page);
    const std::string base = site::webViewerBase();
    std::size_t visited = 0;
    site::walkPhotoLinks(page, [&](const std::string& address) {
        require(address.size() > base.size() && address.compare(0, base.size(), base) == 0 &&
                    site::isSitePath(address.substr(base.size())),
                "a photo link leads off the viewer site");
        ++visited;
        return true;
    });
    require(visited <= links.size(), "more photo pages visited than links found");
    const std::string name = site::userNameFromPage(page);
    require(name.empty() || site::isSafeUserName(name), "an unsafe user name from a page");
    const std::string next = site::nextPageLink(page);
    require(next.empty() || site::isSitePath(next), "a next page link off the viewer site");

    // The patterns are quadratic (the photo page ones worse) where they fail, so they
    // only judge small pages: list pages up to the size of the sample site's.
    if (size <= 16 * 1024)
        compareListWithPatterns(page);

    // A photo page.
    const auto desc = site::parsePhotoPage(page);
    if (size <= 1024)
        compareWithPatterns(page, desc);

    // The same bytes as a query typed into the add box (no address: nothing is fetched).
    if (!site::isAddressQuery(page)) {
        const std::string user = site::queryToUserName(page).value_or(std::string());
        require(user.empty() || (user == page && site::isSafeUserName(user)), "a query named another user");
    }
    checkPercentEncoding(page);
    if (site::isSafeUserName(page)) {
        const std::string address = site::userListAddress(page);
        require(address.compare(0, base.size(), base) == 0 && site::isSitePath(address.substr(base.size())),
                "a user's list address leaves the viewer site");
    }
}

} // namespace brevane::fuzz
