/*
 * Runs each photo-page pattern with plain std::string::find calls, starting from the first
 * occurrence of the pattern's leading literal. Each function returns an empty string when its
 * pattern does not match, so where a capture may be empty the caller cannot tell the two apart.
 */
#include "core/site/page_scan.h"

namespace brevane::site::page_scan {

namespace {

constexpr auto npos = std::string::npos;

// \w and \d of the regex engine in the "C" locale.
bool isWord(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool isDigitOrUnderscore(char c)
{
    return (c >= '0' && c <= '9') || c == '_';
}

std::string wordAt(const std::string& page, std::size_t at)
{
    std::size_t end = at;
    // Stops at the first non-word byte or the page's end; callers only call it at a word byte, so
    // the word is never empty.
    while (end < page.size() && isWord(page[end]))
        ++end;
    return page.substr(at, end - at);
}

} // namespace

std::string labelledLink(const std::string& page, const std::string& label)
{
    // Only the first "<a" is a start, since the ".*?" after it reaches every later href.
    const std::size_t anchor = page.find("<a");
    if (anchor == npos)
        return {};
    const std::string after = ">" + label + "<";
    // The first ">" after the previous closing quote; still the first after this
    // one while it lies beyond it, which keeps the scan linear.
    std::size_t tagEnd = 0;
    // Each href=" after the anchor is tried left to right; the first whose value is followed by a
    // tag end reading ">LABEL<" wins.
    for (std::size_t href = page.find("href=\"", anchor + 2); href != npos; href = page.find("href=\"", href + 1)) {
        const std::size_t quote = page.find('"', href + 6);
        if (quote == npos)
            return {};
        // The initial 0 forces the first search, because no quote lies at 0.
        if (tagEnd <= quote)
            tagEnd = page.find('>', quote + 1);
        // No ">" after this quote means none after any later quote either.
        if (tagEnd == npos)
            return {};
        // For the label "Orig" the text at the tag end must be ">Orig<".
        if (page.compare(tagEnd, after.size(), after) == 0)
            return page.substr(href + 6, quote - href - 6);
    }
    return {};
}

std::string canonicalId(const std::string& page)
{
    const std::size_t link = page.find("<link ");
    // The 6 and 15 skip "<link " and rel="canonical".
    const std::size_t rel = link == npos ? npos : page.find("rel=\"canonical\"", link + 6);
    if (rel == npos)
        return {};
    // The capture is the run of digits and underscores that ends at the value's closing quote:
    // href="/p/12_3" gives "12_3". A value ending in another byte skips to the next href.
    for (std::size_t href = page.find("href=\"", rel + 15); href != npos; href = page.find("href=\"", href + 1)) {
        const std::size_t quote = page.find('"', href + 6);
        if (quote == npos)
            return {};
        std::size_t run = quote;
        while (run > href + 6 && isDigitOrUnderscore(page[run - 1]))
            --run;
        if (run < quote)
            return page.substr(run, quote - run);
    }
    return {};
}

std::string titleUserName(const std::string& page)
{
    const std::size_t title = page.find("<title>");
    if (title == npos)
        return {};
    // Skips "<title>"; each "@" after it is tried until one is followed by a word byte, so "@ x"
    // is passed over.
    for (std::size_t at = page.find('@', title + 7); at != npos; at = page.find('@', at + 1)) {
        if (at + 1 < page.size() && isWord(page[at + 1]))
            return wordAt(page, at + 1);
    }
    return {};
}

std::string filterName(const std::string& page)
{
    const std::size_t span = page.find("<span");
    // The 5 and 14 skip "<span" and class="filter".
    const std::size_t filter = span == npos ? npos : page.find("class=\"filter\"", span + 5);
    const std::size_t tagEnd = filter == npos ? npos : page.find('>', filter + 14);
    if (tagEnd == npos)
        return {};
    // The ".*?" crosses tags: after "> <b>x" the word found is "b".
    for (std::size_t at = tagEnd + 1; at < page.size(); ++at) {
        if (isWord(page[at]))
            return wordAt(page, at);
    }
    return {};
}

std::string announcedUrl(const std::string& page)
{
    const std::size_t meta = page.find("<meta");
    // The offsets skip the literals: 5 for "<meta", 17 for property="og:url", 9 for content=".
    const std::size_t property = meta == npos ? npos : page.find("property=\"og:url\"", meta + 5);
    const std::size_t content = property == npos ? npos : page.find("content=\"", property + 17);
    const std::size_t quote = content == npos ? npos : page.find('"', content + 9);
    if (quote == npos)
        return {};
    return page.substr(content + 9, quote - content - 9);
}

std::string titleText(const std::string& page)
{
    const std::size_t title = page.find("<title>");
    // rfind gives the greedy "(.*)" its last "</title>"; one lying before the text of the opening
    // tag gives nothing.
    const std::size_t end = page.rfind("</title>");
    if (title == npos || end == npos || end < title + 7)
        return {};
    return page.substr(title + 7, end - title - 7);
}

} // namespace brevane::site::page_scan
