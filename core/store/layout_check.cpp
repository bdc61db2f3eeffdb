/*
 * Walks a store's XML archive in the exact order its writer emits it: declaration, archive root,
 * the user list, each user's photo list and each photo's description, failing at the first
 * departure. XmlCursor does the lexing and ArchiveIds checks the class and object ids on each tag.
 * When a Records is given, the same walk builds the users and photos. While reading the user list
 * it notes where the count's digits lie and where the last wholly read user ends, so readable()
 * can cut a damaged text back to a document holding only those users.
 */
#include "core/store/layout_check.h"
#include "core/store/record_builder.h"

#include <array>
#include <vector>

namespace brevane::store::layout {

using site::PhotoDesc;

namespace {

// The newest archive version this library reads.
constexpr unsigned long newestArchiveVersion = 18;

} // namespace

// Example: with a count of 5 and the third user damaged, the result is the text up to the digits,
// then "2", then everything from just after the digits through the end of the second user, then
// the closing tags.
std::string LayoutCheck::readable(bool& whole)
{
    whole = read();
    const std::string_view text = xml_.text();
    if (whole)
        return std::string(text);
    // usersCount_ is set only once the user list's count has been read, and those digits can never
    // begin at offset 0.
    if (usersCount_.first == 0)
        return {};
    std::string repaired(text.substr(0, usersCount_.first));
    repaired += std::to_string(wholeUsers_);
    repaired.append(text.substr(usersCount_.second, wholeUsersEnd_ - usersCount_.second));
    // Two Users closings are needed: one for the list element list() opens and one for the outer
    // Users element that users() opens, both under the same name.
    repaired += "\n\t</Users>\n</Users>\n</boost_serialization>\n";
    return repaired;
}

bool LayoutCheck::document()
{
    if (!xml_.declaration())
        return false;
    std::vector<Attribute> attributes;
    if (!xml_.startTag("boost_serialization", attributes) || attributes.size() != 2 ||
        XmlCursor::value(attributes, "signature") != "serialization::archive")
        return false;
    unsigned long version = 0;
    // Only versions 1 to 18 pass; a missing, zero or non-numeric version is refused.
    if (!XmlCursor::number(XmlCursor::value(attributes, "version"), version) || version == 0 ||
        version > newestArchiveVersion)
        return false;
    // Archives of version 3 and below write no item_version after a list's count.
    hasItemVersion_ = version > 3;
    return users() && xml_.endTag("boost_serialization");
}

bool LayoutCheck::users()
{
    std::vector<Attribute> attributes;
    return xml_.startTag("Users", attributes) && ids_.objectClass(UsersKind, attributes) &&
           list("Users", UserListKind, UserPointerKind, UserKind) && xml_.endTag("Users");
}

bool LayoutCheck::list(const char* name, Kind listKind, Kind pointerKind, Kind kind)
{
    std::vector<Attribute> attributes;
    unsigned long count = 0, itemVersion = 0;
    if (!xml_.startTag(name, attributes) || !ids_.objectClass(listKind, attributes))
        return false;
    const bool users = kind == UserKind;
    const std::size_t countBegin = xml_.pos();
    if (!xml_.numberLeaf("count", count) || (hasItemVersion_ && !xml_.numberLeaf("item_version", itemVersion)))
        return false;
    if (users) {
        const std::string_view text = xml_.text();
        // countBegin is taken before numberLeaf skips any space, so the first '>' after it closes
        // the count's start tag and the next '<' opens its end tag; the digits lie between them.
        usersCount_ = {text.find('>', countBegin) + 1, text.find('<', text.find('>', countBegin))};
        // With no user read whole, the repaired text keeps the item_version and a count of 0.
        wholeUsersEnd_ = xml_.pos();
    }
    for (unsigned long i = 0; i < count; ++i) {
        if (!item(pointerKind, kind))
            return false;
        if (users) {
            wholeUsersEnd_ = xml_.pos();
            wholeUsers_ = i + 1;
        }
    }
    return xml_.endTag(name);
}

bool LayoutCheck::item(Kind pointerKind, Kind kind)
{
    std::vector<Attribute> attributes;
    if (!xml_.startTag("item", attributes) || !ids_.objectClass(pointerKind, attributes) ||
        !xml_.startTag("px", attributes))
        return false;
    bool isNew = false;
    if (!pointer(kind, attributes, isNew))
        return false;
    // A user listed twice would have one wrapper for two entries.
    if (kind == UserKind && !isNew)
        return false;
    // Taken before the contents are read, because reading a user's photos makes new objects that
    // replace records_->entry.
    const auto entry = records_ ? records_->entry : nullptr;
    if (isNew && !(kind == UserKind ? user() : photo()))
        return false;
    if (!xml_.endTag("px") || !xml_.endTag("item"))
        return false;
    if (records_)
        records_->addEntry(kind, entry);
    // Nothing before an item read whole is looked at again.
    if (consumed_ && xml_.pos() - reported_ >= kConsumedStep) {
        // Called at most once per kConsumedStep (4 MiB) of progress, with the position just past
        // the item.
        consumed_(xml_.pos());
        reported_ = xml_.pos();
    }
    return true;
}

bool LayoutCheck::user()
{
    User::Impl* user = records_ ? records_->user : nullptr;
    // NewestComplete follows the photos only when the user class version, taken from the first
    // user pointer, is 2 or more; without records the leaves are only checked.
    return leaf("ParsedUrl", user ? &RecordBuilder::listAddress(*user) : nullptr) &&
           leaf("Title", user ? &RecordBuilder::name(*user) : nullptr) &&
           list("Photos", PhotoListKind, PhotoPointerKind, PhotoKind) &&
           (ids_.userVersion() < 2 || leaf("NewestComplete", user ? &RecordBuilder::newestComplete(*user) : nullptr));
}

bool LayoutCheck::photo()
{
    // The writer's order: a field out of place fails the check.
    static constexpr std::array<std::pair<const char*, std::string PhotoDesc::*>, 9> fields = {{
        {"id", &PhotoDesc::id},
        {"userName", &PhotoDesc::userName},
        {"filter", &PhotoDesc::filter},
        {"webUrl", &PhotoDesc::webUrl},
        {"originalUrl", &PhotoDesc::originalUrl},
        {"smallPicUrl", &PhotoDesc::smallPicUrl},
        {"mediumPicUrl", &PhotoDesc::mediumPicUrl},
        {"bigPicUrl", &PhotoDesc::bigPicUrl},
        {"title_utf8", &PhotoDesc::title_utf8},
    }};
    // Without records only the layout is checked and nothing is kept.
    const bool reading = records_ && records_->photo;
    std::vector<Attribute> attributes;
    if (!xml_.startTag("desc", attributes) || !ids_.objectClass(DescKind, attributes))
        return false;
    // Read into one description kept for every photo, whose strings keep their room.
    for (const auto& [name, field] : fields) {
        if (!leaf(name, reading ? &(scratch_.*field) : nullptr))
            return false;
    }
    std::string thumbnail, file;
    // thumbnail and file come after the description, outside the desc element.
    if (!xml_.endTag("desc") || !leaf("thumbnail", &thumbnail) || !leaf("file", &file))
        return false;
    if (reading)
        records_->setPhoto(scratch_, std::move(thumbnail), std::move(file));
    return true;
}

// A record read before is the same entry again; a new one is made before its contents are read.
bool LayoutCheck::pointer(Kind kind, const std::vector<Attribute>& attributes, bool& isNew)
{
    std::size_t earlier = 0;
    if (!ids_.pointer(kind, attributes, isNew, earlier))
        return false;
    // earlier indexes objects, which grows in the same order ArchiveIds numbers objects, so it
    // names the same record.
    if (records_ && !isNew)
        records_->entry = records_->objects[earlier];
    else if (records_)
        records_->newObject(kind);
    return true;
}

// An element of text only; with `into`, its text unescaped is kept there.
bool LayoutCheck::leaf(const char* name, std::string* into)
{
    std::string_view escaped;
    if (!xml_.leaf(name, escaped))
        return false;
    // Without records nothing is unescaped, so a check alone keeps no text.
    if (into && records_)
        XmlCursor::unescape(escaped, *into);
    return true;
}

} // namespace brevane::store::layout
