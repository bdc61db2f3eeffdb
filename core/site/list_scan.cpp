#include "core/site/list_scan.h"

#include <cassert>

namespace brevane::site::list_scan {

namespace {

constexpr auto npos = std::string::npos;

// The first occurrence of a needle at or after a position, asked for positions that
// never decrease: the last answer stands until the position passes it, so the text
// is searched once from left to right whatever the number of questions.
class Forward {
public:
    Forward(const std::string& text, std::string_view needle) : text_(text), needle_(needle) {}

    std::size_t from(std::size_t at)
    {
        assert(at >= asked_);
        asked_ = at;
        if (!known_ || (found_ != npos && at > found_))
            found_ = text_.find(needle_, at);
        known_ = true;
        return found_;
    }

private:
    const std::string& text_;
    std::string_view needle_;
    std::size_t asked_ = 0;
    std::size_t found_ = npos;
    bool known_ = false;
};

bool has(const std::string& page, std::size_t at, std::string_view literal)
{
    return page.compare(at, literal.size(), literal) == 0;
}

// "class[^=]*=[^"]*" + value: "[^=]*=" can only end at the first "=" after "class" and
// "[^"]*" at the first quote after that, so each start has one way to go.
class ClassValue {
public:
    ClassValue(const std::string& page, std::string_view value)
        : page_(page), value_(value), word_(page, "class"), equals_(page, "="), quote_(page, "\"")
    {
    }

    // The end of the first "class" attribute at or after `at` whose value matches;
    // npos when there is none. A start that is refused moves the search one on: the
    // element may name its class again.
    std::size_t from(std::size_t at)
    {
        for (start_ = word_.from(at); start_ != npos; start_ = word_.from(start_ + 1)) {
            const std::size_t equals = equals_.from(start_ + 5);
            const std::size_t quote = equals == npos ? npos : quote_.from(equals + 1);
            if (quote == npos)
                return npos;
            if (has(page_, quote, value_))
                return quote + value_.size();
        }
        return npos;
    }

    // Where the attribute last found begins.
    std::size_t start() const { return start_; }

private:
    const std::string& page_;
    std::string_view value_;
    Forward word_, equals_, quote_;
    std::size_t start_ = npos;
};

} // namespace

void eachPhotoLink(const std::string& page, const std::function<bool(std::string_view link)>& visit)
{
    ClassValue photo(page, "\"photo\"");
    Forward tagEnd(page, ">"), anchor(page, "<a"), href(page, "href"), equals(page, "="), open(page, "\""),
        close(page, "\"");
    for (std::size_t position = 0;;) {
        // Past the photo element's tag each lazy step takes its first chance: should the
        // rest fail from there, it fails from every later chance too (no "=" or quote
        // left), and so does every later photo element.
        const std::size_t value = photo.from(position);
        const std::size_t end = value == npos ? npos : tagEnd.from(value);
        const std::size_t a = end == npos ? npos : anchor.from(end + 1);
        const std::size_t h = a == npos ? npos : href.from(a + 2);
        const std::size_t e = h == npos ? npos : equals.from(h + 4);
        const std::size_t first = e == npos ? npos : open.from(e + 1);
        const std::size_t last = first == npos ? npos : close.from(first + 1);
        if (last == npos || !visit(std::string_view(page).substr(first + 1, last - first - 1)))
            return;
        position = last + 1;
    }
}

std::string userName(const std::string& page)
{
    ClassValue user(page, "\"username\"");
    Forward tagEnd(page, ">"), textEnd(page, "<");
    for (std::size_t position = 0;;) {
        const std::size_t value = user.from(position);
        const std::size_t end = value == npos ? npos : tagEnd.from(value);
        const std::size_t text = end == npos ? npos : textEnd.from(end + 1);
        if (text == npos)
            return {};
        if (text > end + 1)
            return page.substr(end + 1, text - end - 1);
        // An empty element: a later "class" may still match, even one inside this tag.
        position = user.start() + 1;
    }
}

std::string nextLink(const std::string& page)
{
    Forward anchor(page, "<a"), tagEnd(page, ">"), href(page, "href=\""), quote(page, "\""), linkEnd(page, ">"),
        rel(page, "rel=\"next\"");
    for (std::size_t position = 0;;) {
        const std::size_t a = anchor.from(position);
        const std::size_t end = a == npos ? npos : tagEnd.from(a + 2);
        if (end == npos)
            return {};
        // "[^>]*href=" is tried from the last href=" of the tag back to the first. The
        // quote ending an href that is not the tag's last lies in the tag, so "[^>]*"
        // after it reaches the same ">"; any href that works from here works from every
        // later "<a" of this tag, so a tag that fails is done with.
        std::size_t valueBegin = npos, valueEnd = npos;
        for (std::size_t h = href.from(a + 2); h != npos && h < end; h = href.from(h + 1)) {
            const std::size_t q = quote.from(h + 6);
            const std::size_t close = q == npos ? npos : linkEnd.from(q + 1);
            const std::size_t next = close == npos ? npos : rel.from(q + 1);
            if (next == npos)
                break;
            if (next < close)
                valueBegin = h + 6, valueEnd = q;
        }
        if (valueBegin != npos)
            return page.substr(valueBegin, valueEnd - valueBegin);
        position = end + 1;
    }
}

} // namespace brevane::site::list_scan
