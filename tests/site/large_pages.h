#pragma once

// Pages of several mebibytes built the way that used to make the written patterns slow:
// the scraping tests read them for their results, bench_scrape times them.
#include <cstddef>
#include <string>

namespace largepages {

// A photo page with a long comment section: many links before the picture links, or none
// of the picture links at all.
inline std::string photoPageWithComments(std::size_t size, bool withLinks)
{
    std::string page = "<html><head><title>Anna (@anna_b) | Coffee | V</title>\n"
                       "<meta property=\"og:type\" content=\"article\">\n</head><body><ul>\n";
    const std::string comment = "<li><a href=\"/n/friend\">friend</a> <span class=\"t\">nice @ shot</span></li>\n";
    while (page.size() < size)
        page += comment;
    if (withLinks)
        page += "<link rel=\"canonical\" href=\"http://v/p/9_1\"><a href=\"http://i/l.jpg\">Large</a>";
    return page + "</ul></body></html>";
}

// A list page of nothing but photo elements up to the size, then the pager and the name.
inline std::string listPageOfPhotoLinks(std::size_t size, std::size_t* items = nullptr)
{
    std::string page = "<ul>";
    const std::string item = "<li class=\"item\"><div class=\"photo\"><a class=\"thumb\" href=\"/p/1_1/\" "
                             "title=\"t\"><img data-lazy=\"/pic/1_1_t.jpg\" alt=\"\"></a></div>"
                             "<span class=\"likes\">7</span></li>\n";
    std::size_t count = 0;
    for (; page.size() < size; ++count)
        page += item;
    if (items)
        *items = count;
    return page + "</ul><div class=\"pager\"><a class=\"btn more\" href=\"/n/a/?max=1\" rel=\"next\">Older</a></div>"
                  "<h1 class=\"username\">anna</h1>";
}

} // namespace largepages
