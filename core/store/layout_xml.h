#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The layout check of a store text (layout_check.h) in its parts: the XML it is written
// in (here), the archive's class and object ids (layout_ids.h) and the records read
// (layout_records.h).
namespace brevane::store::layout {

struct Attribute {
    std::string_view name;
    std::string_view value;
};

// The only entities element text may hold, and what each stands for.
inline constexpr std::array<std::pair<std::string_view, char>, 5> entities = {
    {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}}};

// A position in a store text and the little of XML the archive's writer makes: the
// declaration, tags with at most four attributes, text with the five predefined
// entities, decimal numbers. A step that does not find what it expects says false.
class XmlCursor {
public:
    explicit XmlCursor(std::string_view text) : text_(text) {}

    std::string_view text() const { return text_; }
    std::size_t pos() const { return pos_; }
    // Whether only white space is left.
    bool atEnd();

    // `<?xml version="1.0" ...?>` and the archive's document type.
    bool declaration();
    bool startTag(const char* name, std::vector<Attribute>& attributes);
    bool endTag(const char* name);
    // An element of text only; its text, still escaped, in `escaped`.
    bool leaf(const char* name, std::string_view& escaped);
    bool numberLeaf(const char* name, unsigned long& result);

    // The five entities back to their characters; leaf() has checked there are no others.
    static void unescape(std::string_view escaped, std::string& into);
    static std::string_view value(const std::vector<Attribute>& attributes, std::string_view name);
    static bool number(std::string_view digits, unsigned long& result);

private:
    bool content();
    void skipSpace();
    bool skipRequiredSpace();
    bool skipEquals();
    bool skipLiteral(std::string_view literal);

    std::string_view text_;
    std::size_t pos_ = 0;
};

} // namespace brevane::store::layout
