#include "core/feeds/limits/feed_limits.h"

#include "core/http/address_kind.h"

#include <boost/property_tree/xml_parser.hpp>

#include <exception>
#include <sstream>

namespace brevane::feeds::limits {

namespace {

constexpr auto npos = std::string_view::npos;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Characters the reader takes into an element name and an attribute name.
bool isNameChar(char c)
{
    return !isSpace(c) && c != '/' && c != '>' && c != '?' && c != '\0';
}
bool isAttributeNameChar(char c)
{
    return isNameChar(c) && c != '<' && c != '=' && c != '!';
}

// Reads tags from `at` on, one at a time. Every function returns the position just past
// what it read, or npos when the text cannot be followed.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    std::size_t skipSpace(std::size_t at) const
    {
        while (at < text_.size() && isSpace(text_[at]))
            ++at;
        return at;
    }

    bool startsAt(std::size_t at, std::string_view prefix) const
    {
        return text_.compare(at, prefix.size(), prefix) == 0;
    }

    std::size_t past(std::size_t from, std::string_view terminator) const
    {
        const auto at = text_.find(terminator, from);
        return at == npos ? npos : at + terminator.size();
    }

    char at(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }

    // "</name>" with optional white space before the '>'.
    std::size_t closingTag(std::size_t from) const
    {
        std::size_t i = from;
        while (i < text_.size() && isNameChar(text_[i]))
            ++i;
        i = skipSpace(i);
        return at(i) == '>' ? i + 1 : npos;
    }

    // "<name attr='v' ...>" or ".../>"; `empty` tells the second.
    std::size_t openingTag(std::size_t from, bool& empty) const
    {
        std::size_t i = from;
        while (i < text_.size() && isNameChar(text_[i]))
            ++i;
        if (i == from)
            return npos;
        i = skipSpace(i);
        while (i < text_.size() && isAttributeNameChar(text_[i])) {
            while (i < text_.size() && isAttributeNameChar(text_[i]))
                ++i;
            i = skipSpace(i);
            if (at(i) != '=')
                return npos;
            i = skipSpace(i + 1);
            const char quote = at(i);
            if (quote != '"' && quote != '\'')
                return npos;
            const auto end = text_.find(quote, i + 1);
            if (end == npos)
                return npos;
            i = skipSpace(end + 1);
        }
        empty = at(i) == '/';
        if (empty)
            ++i;
        return at(i) == '>' ? i + 1 : npos;
    }

private:
    std::string_view text_;
};

} // namespace

bool feedAdmissible(std::string_view body)
{
    if (body.size() > kFeedLimit)
        return false;
    const Scanner scan(body);
    int depth = 0;
    for (std::size_t at = body.find('<'); at != npos; at = body.find('<', at)) {
        if (scan.startsAt(at, "<!--")) {
            at = scan.past(at + 4, "-->");
        } else if (scan.startsAt(at, "<![CDATA[")) {
            at = scan.past(at + 9, "]]>");
        } else if (scan.startsAt(at, "<!")) {
            return false; // a document type or the like: no feed of ours has one
        } else if (scan.startsAt(at, "<?")) {
            at = scan.past(at + 2, "?>");
        } else if (scan.startsAt(at, "</")) {
            if (--depth < 0)
                return false;
            at = scan.closingTag(at + 2);
        } else {
            bool empty = false;
            at = scan.openingTag(at + 1, empty);
            // An empty element is a level too: the reader recurses into it as well.
            if (at != npos && depth + 1 > kFeedDepthLimit)
                return false;
            if (!empty)
                ++depth;
        }
        if (at == npos)
            return false;
    }
    return true;
}

http::Result<boost::property_tree::ptree> readFeed(const std::string& body)
{
    if (body.size() > kFeedLimit)
        return http::Failure{http::ClientError::TooLarge, {}, true};
    const http::Failure unreadable{http::ClientError::Unreadable, {}, true};
    if (!feedAdmissible(body))
        return unreadable;
    std::istringstream stream(body);
    boost::property_tree::ptree tree;
    try {
        boost::property_tree::read_xml(stream, tree);
    } catch (const std::exception&) {
        return unreadable;
    }
    return tree;
}

http::Request siteRequest(const std::string& userAgent, std::size_t bodyLimit, const std::string& site)
{
    http::Request request;
    request.allowAddress = http::sameKindRule(http::hostKind(site));
    request.userAgent = userAgent;
    request.bodyTimeout = request.readTimeout; // a body trickling in is not waited for without end
    request.bodyLimit = bodyLimit;             // nor one that never ends kept in memory
    return request;
}

} // namespace brevane::feeds::limits
