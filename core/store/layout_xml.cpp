/*
 * Scans the archive text with a single position; each method either consumes the construct it
 * names and returns true, or returns false. Tags are taken only in the form the archive's writer
 * makes: no self-closing tags, no spaces inside end tags or around an attribute's '=', and
 * double-quoted values only. Leaves hand back their raw text as a view into the input, and
 * unescape turns that view into a string.
 */
#include "core/store/layout_xml.h"

#include <cctype>

namespace brevane::store::layout {

bool XmlCursor::atEnd()
{
    // Trailing whitespace after the root is allowed.
    skipSpace();
    return pos_ == text_.size();
}

bool XmlCursor::declaration()
{
    skipSpace();
    // Only version "1.0" in double quotes is accepted, directly after the version keyword.
    if (!skipLiteral("<?xml") || !skipRequiredSpace() || !skipLiteral("version") || !skipEquals() ||
        !skipLiteral("\"1.0\""))
        return false;
    const auto declarationEnd = text_.find("?>", pos_);
    // The rest of the declaration, such as an encoding, may hold no '<', '>' or '?' before its
    // "?>".
    if (declarationEnd == std::string_view::npos || text_.find_first_of("<>?", pos_) < declarationEnd)
        return false;
    pos_ = declarationEnd + 2;
    skipSpace();
    // Only whitespace may come between the declaration and this exact doctype.
    return skipLiteral("<!DOCTYPE boost_serialization>");
}

bool XmlCursor::leaf(const char* name, std::string_view& escaped)
{
    std::vector<Attribute> attributes;
    if (!startTag(name, attributes) || !attributes.empty())
        return false;
    const std::size_t begin = pos_;
    if (!content())
        return false;
    // escaped points into the input text, so it lives only as long as that text.
    escaped = text_.substr(begin, pos_ - begin);
    return endTag(name);
}

void XmlCursor::unescape(std::string_view escaped, std::string& into)
{
    into.clear();
    into.reserve(escaped.size());
    // Expects text that content() accepted, where each '&' begins a known entity; example:
    // "a&amp;b" becomes "a&b".
    for (std::size_t amp; (amp = escaped.find('&')) != std::string_view::npos;) {
        into.append(escaped.substr(0, amp));
        escaped.remove_prefix(amp);
        for (const auto& [entity, character] : entities) {
            if (escaped.substr(0, entity.size()) == entity) {
                into += character;
                escaped.remove_prefix(entity.size());
                break;
            }
        }
    }
    into.append(escaped);
}

bool XmlCursor::numberLeaf(const char* name, unsigned long& result)
{
    std::vector<Attribute> attributes;
    if (!startTag(name, attributes) || !attributes.empty())
        return false;
    // No whitespace may surround the digits, since number takes only 1 to 9 digits.
    const auto end = text_.find('<', pos_);
    if (end == std::string_view::npos || !number(text_.substr(pos_, end - pos_), result))
        return false;
    pos_ = end;
    return endTag(name);
}

// Element text up to the next tag; only the five predefined entities.
bool XmlCursor::content()
{
    const auto end = text_.find('<', pos_);
    if (end == std::string_view::npos)
        return false;
    // Only within the element: a search to the end of the text would make the check quadratic.
    const auto element = text_.substr(0, end);
    // element ends at the next '<', so no entity match reads past the element's own text.
    for (auto amp = element.find('&', pos_); amp != std::string_view::npos; amp = element.find('&', amp + 1)) {
        bool known = false;
        for (const auto& entity : entities)
            known = known || element.substr(amp, entity.first.size()) == entity.first;
        if (!known)
            return false;
    }
    pos_ = end;
    return true;
}

bool XmlCursor::startTag(const char* name, std::vector<Attribute>& attributes)
{
    attributes.clear();
    skipSpace();
    if (!skipLiteral("<") || !skipLiteral(name))
        return false;
    for (;;) {
        const std::size_t before = pos_;
        skipSpace();
        if (skipLiteral(">"))
            return true;
        // pos_ == before means no whitespace followed the name or the previous attribute, so
        // "<items>" is not taken for "item"; four is the most attributes any tag here carries.
        if (pos_ == before || attributes.size() == 4)
            return false;
        const std::size_t nameStart = pos_;
        // Attribute names are lowercase letters and underscores only.
        while (pos_ < text_.size() && (std::islower(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
            ++pos_;
        const auto attributeName = text_.substr(nameStart, pos_ - nameStart);
        if (attributeName.empty() || !skipLiteral("=\""))
            return false;
        const auto valueEnd = text_.find('"', pos_);
        if (valueEnd == std::string_view::npos)
            return false;
        const auto attributeValue = text_.substr(pos_, valueEnd - pos_);
        // Values may not hold '&', so they never need unescaping.
        if (attributeValue.find_first_of("<>&") != std::string_view::npos)
            return false;
        for (const auto& earlier : attributes) {
            if (earlier.name == attributeName)
                return false;
        }
        attributes.push_back({attributeName, attributeValue});
        pos_ = valueEnd + 1;
    }
}

bool XmlCursor::endTag(const char* name)
{
    skipSpace();
    return skipLiteral("</") && skipLiteral(name) && skipLiteral(">");
}

std::string_view XmlCursor::value(const std::vector<Attribute>& attributes, std::string_view name)
{
    for (const auto& attribute : attributes) {
        if (attribute.name == name)
            return attribute.value;
    }
    // An absent attribute gives an empty view, and every check made on a value refuses it.
    return {};
}

bool XmlCursor::number(std::string_view digits, unsigned long& result)
{
    // Nine digits at most keeps the value below 10^9, which fits an unsigned long of 32 bits;
    // leading zeros are accepted.
    if (digits.empty() || digits.size() > 9)
        return false;
    result = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
        result = result * 10 + static_cast<unsigned long>(c - '0');
    }
    return true;
}

void XmlCursor::skipSpace()
{
    // The four whitespace characters XML allows.
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r' || text_[pos_] == '\n'))
        ++pos_;
}

bool XmlCursor::skipRequiredSpace()
{
    const std::size_t before = pos_;
    skipSpace();
    return pos_ > before;
}

bool XmlCursor::skipEquals()
{
    skipSpace();
    if (!skipLiteral("="))
        return false;
    skipSpace();
    return true;
}

bool XmlCursor::skipLiteral(std::string_view literal)
{
    // A remainder shorter than the literal does not match.
    if (text_.compare(pos_, literal.size(), literal) != 0)
        return false;
    pos_ += literal.size();
    return true;
}

} // namespace brevane::store::layout
