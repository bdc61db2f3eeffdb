/*
 * Renders the viewer's HTML pages as strings. List, photo and home pages share one head,
 * navigation bar and footer, while error pages stand alone. Every figure and word that looks
 * random, from follower counts to captions, filters, likes, dates and comments, is taken from
 * hashText of the user name or photo id with the seed, so the same inputs always give the same
 * page. Different bit ranges of one hash pick different fields. Because list and photo pages hash
 * a photo id the same way, a photo's likes and tag agree on both.
 */
#include "testing/sample-site/pages.h"

#include "testing/sample-site/catalog.h"

#include <array>

namespace sample_site {
namespace {

// Opens the head and leaves it open: each page appends its own title and other head lines, then
// closes it with </head> and opens <body>.
const char* const kHead = R"(<!DOCTYPE html>
<html lang="en">
<head>
  <meta charset="utf-8">
  <meta name="viewport" content="width=device-width, initial-scale=1">
  <link rel="stylesheet" href="/static/css/viewer.css?v=31">
  <link rel="icon" href="/favicon.ico">
  <script src="/static/js/jquery.min.js"></script>
  <script src="/static/js/viewer.js?v=31" defer></script>
)";

std::string navigation()
{
    return R"(  <header id="top">
    <nav class="navbar">
      <a class="brand" href="/">Gramviewer</a>
      <ul class="menu">
        <li><a href="/popular/">Popular</a></li>
        <li><a href="/tags/">Tags</a></li>
        <li><a href="/search/">Search</a></li>
        <li><a href="/about/" title="About this site">About</a></li>
      </ul>
      <form class="search-form" action="/search/" method="get">
        <input type="text" name="q" placeholder="Search users or tags">
        <button type="submit">Go</button>
      </form>
    </nav>
  </header>
)";
}

std::string footer()
{
    // Closes body and html. The script copies each data-lazy attribute into src, so the list's
    // thumbnails, which carry only data-lazy, load only when scripts run.
    return R"(  <footer>
    <p>Pictures belong to their owners. <a href="/terms/">Terms</a> &middot;
       <a href="/privacy/">Privacy</a> &middot; <a href="/contact/">Contact</a></p>
    <script>
      (function () {
        var lazy = document.querySelectorAll("img[data-lazy]");
        for (var i = 0; i < lazy.length; ++i) { lazy[i].src = lazy[i].getAttribute("data-lazy"); }
      })();
    </script>
  </footer>
</body>
</html>
)";
}

// Indexed by bits 20 and up of a photo's hash, modulo 10.
constexpr std::array<const char*, 10> kFilters = {"Normal", "Valencia", "Amaro", "Rise", "Hudson",
                                                  "Sierra", "Willow",   "Lark",  "Juno", "Clarendon"};
// Indexed by hash modulo the array size, so these sizes fix the ranges: 12 subjects, and 8 tags
// below.
constexpr std::array<const char*, 12> kSubjects = {"Sunset over the harbour",
                                                   "Morning coffee",
                                                   "Old town streets",
                                                   "Snow in the mountains",
                                                   "Lunch with friends",
                                                   "Rainy day at home",
                                                   "Caf\xC3\xA9 on the corner",
                                                   "Walking the dog",
                                                   "Field of tulips",
                                                   "Night lights",
                                                   "Beach day",
                                                   "Autumn colours"};
constexpr std::array<const char*, 8> kTags = {"#travel", "#food",   "#nofilter", "#weekend",
                                              "#city",   "#nature", "#friends",  "#photooftheday"};

} // namespace

// Subject from the low bits, tag from bits 8 and up. For a hash of 0x1234 (4660): 4660 % 12 = 4
// picks "Lunch with friends", and 0x12 = 18, 18 % 8 = 2 picks "#nofilter", giving "Lunch with
// friends #nofilter".
std::string photoCaption(const std::string& id, unsigned seed)
{
    const std::uint64_t h = hashText(id, seed);
    return std::string(kSubjects[h % kSubjects.size()]) + " " + kTags[(h >> 8) % kTags.size()];
}

std::string photoFilter(const std::string& id, unsigned seed)
{
    // Same hash as the caption but higher bits, so filter and caption vary apart yet stay fixed
    // for one id and seed.
    return kFilters[(hashText(id, seed) >> 20) % kFilters.size()];
}

std::string listPage(const ListPageInput& in)
{
    std::string html = kHead;
    html += "  <title>@" + in.user + " &bull; Instagram photos and videos &bull; Gramviewer</title>\n";
    html += "  <meta property=\"og:title\" content=\"@" + in.user + "\">\n";
    // The user name and page number go into window.viewerState as well as the title and og:title.
    html += "  <script>window.viewerState = {\"user\": \"" + in.user + "\", \"page\": " + std::to_string(in.page) +
            "};</script>\n</head>\n<body>\n";
    html += navigation();
    // From one hash of the user: avatar number h % 8 (0 to 7), followers h % 900 + 12 (12 to 911),
    // following bits 10 and up modulo 300, plus 3 (3 to 302).
    const std::uint64_t h = hashText(in.user, in.seed);
    html += "  <main>\n    <section class=\"profile\">\n";
    html += "      <img class=\"avatar\" src=\"/static/img/avatar-" + std::to_string(h % 8) + ".png\" alt=\"\">\n";
    html += "      <h1 class=\"username\">" + in.user + "</h1>\n";
    html += "      <ul class=\"counts\">\n        <li><span class=\"num\">" + std::to_string(h % 900 + 12) +
            "</span> followers</li>\n        <li><span class=\"num\">" + std::to_string((h >> 10) % 300 + 3) +
            "</span> following</li>\n      </ul>\n    </section>\n";
    html += "    <ul class=\"photos grid\">\n";
    // Photos appear in the order of in.ids.
    for (const auto& id : in.ids) {
        const std::uint64_t ph = hashText(id, in.seed);
        html += "      <li class=\"item\">\n        <div class=\"photo\">\n";
        html += "          <a class=\"thumb\"\n             href=\"/p/" + id + "/\"\n             title=\"" +
                photoCaption(id, in.seed) + "\">\n";
        // pictureBase, when not empty, replaces base only for the picture address; the photo link
        // stays relative to this site.
        html += "            <img data-lazy=\"" + (in.pictureBase.empty() ? in.base : in.pictureBase) + "/pic/" + id +
                "_t.jpg\" width=\"150\" height=\"150\" alt=\"\">\n";
        html += "          </a>\n        </div>\n";
        // Likes and tag come from the same hash photoCaption uses, so the tag shown here is the
        // caption's tag. Adding 1 to the tag pointer drops the '#', turning "#food" into the link
        // /tags/food/.
        html += "        <div class=\"meta\">\n          <span class=\"likes\">&hearts; " + std::to_string(ph % 500) +
                "</span>\n          <a href=\"/tags/" + std::string(kTags[(ph >> 8) % kTags.size()] + 1) + "/\">" +
                kTags[(ph >> 8) % kTags.size()] + "</a>\n        </div>\n      </li>\n";
    }
    html += "    </ul>\n    <div class=\"pager\">\n";
    // The Newest link appears from page 2 on and always points at the first page; the Older link
    // appears only with hasNext and uses nextPath exactly as the caller built it.
    if (in.page > 1)
        html += "      <a class=\"btn\" href=\"/n/" + in.user + "/\">Newest</a>\n";
    if (in.hasNext)
        html += "      <a class=\"btn more\" href=\"" + in.nextPath + "\" rel=\"next\">Older photos</a>\n";
    html += "    </div>\n  </main>\n";
    html += footer();
    return html;
}

std::string photoPage(const PhotoPageInput& in)
{
    const std::string caption = photoCaption(in.id, in.seed);
    // Prefix of all four sizes; the suffixes _o, _t, _m and _l are appended to it below.
    const std::string pic = (in.pictureBase.empty() ? in.base : in.pictureBase) + "/pic/" + in.id;
    const std::uint64_t h = hashText(in.id, in.seed);
    std::string html = kHead;
    html += "  <title>" + in.user + " (@" + in.user + ") | " + caption + " | Gramviewer</title>\n";
    html += "  <link rel=\"canonical\" href=\"" + in.base + "/p/" + in.id + "\">\n";
    html += "  <meta property=\"og:type\" content=\"article\">\n";
    html += "  <meta property=\"og:url\" content=\"" + in.base + "/p/" + in.id + "/\">\n";
    html += "  <meta property=\"og:image\" content=\"" + pic + "_l.jpg\">\n";
    html += "  <script>window.viewerState = {\"user\": \"" + in.user + "\", \"media\": \"" + in.id +
            "\"};</script>\n</head>\n<body>\n";
    html += navigation();
    html += "  <main>\n    <article class=\"post\">\n      <div class=\"owner\">\n";
    html += "        <a class=\"username\" href=\"/n/" + in.user + "/\">" + in.user + "</a>\n";
    // Days run from 1 to 28.
    html += "        <span class=\"date\">" + std::to_string(h % 28 + 1) + " days ago</span>\n      </div>\n";
    html += "      <div class=\"picture\">\n        <img src=\"" + pic + "_m.jpg\"\n             alt=\"" + caption +
            "\" width=\"640\" height=\"640\">\n      </div>\n";
    html += "      <p class=\"caption\">" + caption + "</p>\n";
    html += "      <div class=\"details\">\n        <span class=\"label\">Filter:</span>\n";
    html += "        <span class=\"filter\">\n          " + photoFilter(in.id, in.seed) + "\n        </span>\n";
    // h % 500 is the same figure the list page shows as this photo's likes.
    html += "        <span class=\"likes\">&hearts; " + std::to_string(h % 500) + "</span>\n      </div>\n";
    html += "      <div class=\"sizes\">\n        Download:\n";
    html += "        <a href=\"" + pic + "_o.jpg\" class=\"size\" target=\"_blank\">Orig</a>\n";
    html += "        <a href=\"" + pic + "_t.jpg\" class=\"size\">Thumb</a>\n";
    html += "        <a href=\"" + pic + "_m.jpg\" class=\"size\">Mid</a>\n";
    html += "        <a href=\"" + pic + "_l.jpg\" class=\"size\">Large</a>\n      </div>\n";
    html += "      <ul class=\"comments\">\n";
    // h % 4 gives 0 to 3 comments; comment i names friend (h >> 4i) % 50, so with h % 4 = 2 the
    // friends are h % 50 and (h >> 4) % 50. Each name links to that friend's list page.
    for (int i = 0; i < static_cast<int>(h % 4); ++i)
        html += "        <li><a href=\"/n/friend" + std::to_string((h >> (i * 4)) % 50) + "/\">friend" +
                std::to_string((h >> (i * 4)) % 50) + "</a> Nice one!</li>\n";
    html += "      </ul>\n      <a class=\"back\" href=\"/n/" + in.user + "/\">More from " + in.user + "</a>\n";
    html += "    </article>\n  </main>\n";
    html += footer();
    return html;
}

std::string homePage(const std::string& base, const std::vector<std::string>& users)
{
    std::string html = kHead;
    html += "  <title>Gramviewer &bull; browse Instagram on the web</title>\n";
    html += "  <link rel=\"canonical\" href=\"" + base + "/\">\n</head>\n<body>\n";
    html += navigation();
    html += "  <main>\n    <h2>Featured users</h2>\n    <ul class=\"users\">\n";
    // Users are linked to their list pages in the order given; an empty list gives an empty ul.
    for (const auto& user : users)
        html += "      <li><a href=\"/n/" + user + "/\">@" + user + "</a></li>\n";
    html += "    </ul>\n  </main>\n";
    html += footer();
    return html;
}

std::string errorPage(int status, const std::string& reason)
{
    // Uses none of the shared head, navigation or footer; status and reason fill the title, and
    // the reason alone is the heading.
    return "<!DOCTYPE html>\n<html><head><title>" + std::to_string(status) + " " + reason +
           "</title></head>\n<body><h1>" + reason +
           "</h1>\n<p><a href=\"/\">Back to the start page</a></p></body></html>\n";
}

} // namespace sample_site
