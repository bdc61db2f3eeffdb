#include "core/store/store_reader.h"

#include "core/common/utf8.h"
#include "core/store/newest_photo.h"
#include "core/store/users.h"

#include <array>
#include <cctype>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace brevane::core {

namespace {

// Every class the store holds, in no particular order; ids are given in the
// order the archive first meets them, as its reader does.
enum Kind {
    UsersKind,
    UserListKind,
    UserPointerKind,
    UserKind,
    PhotoListKind,
    PhotoPointerKind,
    PhotoKind,
    DescKind,
    KindCount
};

// The newest archive version this library reads.
constexpr unsigned long newestArchiveVersion = 18;

struct Attribute {
    std::string_view name;
    std::string_view value;
};

// The only entities element text may hold, and what each stands for.
constexpr std::array<std::pair<std::string_view, char>, 5> entities = {
    {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}}};

// The records met so far, when the check also reads them.
struct Records {
    std::vector<std::shared_ptr<void>> objects;           // by object id
    std::vector<std::shared_ptr<User::Impl>> userEntries; // the user list's entries read whole
    std::shared_ptr<void> entry;                          // the entry of the item being read
    User::Impl* user = nullptr;                           // the user whose photos are being read
    Photo::Impl* photo = nullptr;                         // the photo being read
};

class LayoutCheck {
public:
    explicit LayoutCheck(std::string_view text, Records* records = nullptr,
                         std::function<void(std::size_t)> consumed = {})
        : text_(text), records_(records), consumed_(std::move(consumed))
    {
        classIds_.fill(-1);
    }

    // Whether the text is sound; the records read hold the users read whole either way.
    bool read() { return document() && (skipSpace(), pos_ == text_.size()); }

    // The user records' class version: 2 adds NewestComplete.
    unsigned long userVersion() const { return userVersion_; }

    // The text itself when it is sound; else the users read whole before the damage
    // closed as a document of their own, or nothing when no user list was reached.
    std::string readable(bool& whole)
    {
        whole = read();
        if (whole)
            return std::string(text_);
        if (usersCount_.first == 0)
            return {};
        std::string repaired(text_.substr(0, usersCount_.first));
        repaired += std::to_string(wholeUsers_);
        repaired.append(text_.substr(usersCount_.second, wholeUsersEnd_ - usersCount_.second));
        repaired += "\n\t</Users>\n</Users>\n</boost_serialization>\n";
        return repaired;
    }

private:
    bool document()
    {
        skipSpace();
        if (!skipLiteral("<?xml") || !skipRequiredSpace() || !skipLiteral("version") || !skipEquals() ||
            !skipLiteral("\"1.0\""))
            return false;
        const auto declarationEnd = text_.find("?>", pos_);
        if (declarationEnd == std::string_view::npos || text_.find_first_of("<>?", pos_) < declarationEnd)
            return false;
        pos_ = declarationEnd + 2;
        skipSpace();
        if (!skipLiteral("<!DOCTYPE boost_serialization>"))
            return false;
        std::vector<Attribute> attributes;
        if (!startTag("boost_serialization", attributes) || attributes.size() != 2 ||
            value(attributes, "signature") != "serialization::archive")
            return false;
        unsigned long version = 0;
        if (!number(value(attributes, "version"), version) || version == 0 || version > newestArchiveVersion)
            return false;
        hasItemVersion_ = version > 3;
        return users() && endTag("boost_serialization");
    }

    bool users()
    {
        std::vector<Attribute> attributes;
        return startTag("Users", attributes) && objectClass(UsersKind, attributes) &&
               list("Users", UserListKind, UserPointerKind, UserKind) && endTag("Users");
    }

    bool list(const char* name, Kind listKind, Kind pointerKind, Kind kind)
    {
        std::vector<Attribute> attributes;
        unsigned long count = 0, itemVersion = 0;
        if (!startTag(name, attributes) || !objectClass(listKind, attributes))
            return false;
        const bool users = kind == UserKind;
        const std::size_t countBegin = pos_;
        if (!numberLeaf("count", count) || (hasItemVersion_ && !numberLeaf("item_version", itemVersion)))
            return false;
        if (users) {
            usersCount_ = {text_.find('>', countBegin) + 1, text_.find('<', text_.find('>', countBegin))};
            wholeUsersEnd_ = pos_;
        }
        for (unsigned long i = 0; i < count; ++i) {
            if (!item(pointerKind, kind))
                return false;
            if (users) {
                wholeUsersEnd_ = pos_;
                wholeUsers_ = i + 1;
            }
        }
        return endTag(name);
    }

    bool item(Kind pointerKind, Kind kind)
    {
        std::vector<Attribute> attributes;
        if (!startTag("item", attributes) || !objectClass(pointerKind, attributes) || !startTag("px", attributes))
            return false;
        bool isNew = false;
        if (!pointer(kind, attributes, isNew))
            return false;
        // A user listed twice would have one wrapper for two entries.
        if (kind == UserKind && !isNew)
            return false;
        const auto entry = records_ ? records_->entry : nullptr;
        if (isNew && !(kind == UserKind ? user() : photo()))
            return false;
        if (!endTag("px") || !endTag("item"))
            return false;
        if (records_ && kind == UserKind) {
            records_->userEntries.push_back(std::static_pointer_cast<User::Impl>(entry));
        } else if (records_) {
            records_->user->unshared().photoRecords.push_back(std::static_pointer_cast<Photo::Impl>(entry));
        }
        // Nothing before an item read whole is looked at again.
        if (consumed_ && pos_ - reported_ >= kConsumedStep) {
            consumed_(pos_);
            reported_ = pos_;
        }
        return true;
    }

    bool user()
    {
        User::Impl* user = records_ ? records_->user : nullptr;
        return leaf("ParsedUrl", user ? &user->parsedUrl : nullptr) && leaf("Title", user ? &user->title : nullptr) &&
               list("Photos", PhotoListKind, PhotoPointerKind, PhotoKind) &&
               (userVersion_ < 2 || leaf("NewestComplete", user ? &user->unshared().newestComplete : nullptr));
    }

    bool photo()
    {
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
        Photo::Impl* photo = records_ ? records_->photo : nullptr;
        std::vector<Attribute> attributes;
        if (!startTag("desc", attributes) || !objectClass(DescKind, attributes))
            return false;
        // Read into one description kept for every photo, whose strings keep their room.
        for (const auto& [name, field] : fields) {
            if (!leaf(name, photo ? &(scratch_.*field) : nullptr))
                return false;
        }
        std::string thumbnail, file;
        if (!endTag("desc") || !leaf("thumbnail", &thumbnail) || !leaf("file", &file))
            return false;
        if (photo) {
            photo->desc = CompactPhotoDesc(scratch_);
            // Paths are stored as UTF-8 text; the thumbnail stays on disk until the view shows it.
            photo->thumbnailPath = std::move(thumbnail);
            photo->filePath = std::move(file);
            photo->downloaded = true;
        }
        return true;
    }

    // Class information of an object: in full where the class first appears, none after.
    bool objectClass(Kind kind, const std::vector<Attribute>& attributes)
    {
        if (classIds_[kind] >= 0)
            return attributes.empty();
        unsigned long ignored = 0;
        if (attributes.size() != 3 || !isClassId(value(attributes, "class_id"), nextClassId_) ||
            value(attributes, "tracking_level") != "0" || !number(value(attributes, "version"), ignored))
            return false;
        classIds_[kind] = nextClassId_++;
        return true;
    }

    // The attributes of a pointer to a tracked record: a new class with a new
    // object, a known class with a new object, or a record read before. Null
    // pointers are refused: the lists cannot hold them.
    bool pointer(Kind kind, const std::vector<Attribute>& attributes, bool& isNew)
    {
        unsigned long version = 0;
        if (classIds_[kind] < 0) {
            if (attributes.size() != 4 || !isClassId(value(attributes, "class_id"), nextClassId_) ||
                value(attributes, "tracking_level") != "1" || !number(value(attributes, "version"), version) ||
                !isObjectId(value(attributes, "object_id"), objectKinds_.size()))
                return false;
            classIds_[kind] = nextClassId_++;
            if (kind == UserKind)
                userVersion_ = version;
        } else if (attributes.size() != 2 || !isClassId(value(attributes, "class_id_reference"), classIds_[kind])) {
            return false;
        } else if (!isObjectId(value(attributes, "object_id"), objectKinds_.size())) {
            unsigned long earlier = 0;
            const auto reference = value(attributes, "object_id_reference");
            if (!(reference.size() > 1 && reference[0] == '_' && number(reference.substr(1), earlier) &&
                  earlier < objectKinds_.size() && objectKinds_[earlier] == kind))
                return false;
            if (records_)
                records_->entry = records_->objects[earlier];
            return true;
        }
        objectKinds_.push_back(kind);
        isNew = true;
        if (records_)
            newObject(kind);
        return true;
    }

    // Made as the archive reader makes it, before its contents are read.
    void newObject(Kind kind)
    {
        if (kind == UserKind) {
            auto user = std::make_shared<User::Impl>(std::string(), std::string());
            records_->user = user.get();
            records_->entry = std::move(user);
        } else {
            auto photo = std::make_shared<Photo::Impl>(PhotoDesc(), nullptr, std::string(), std::string());
            records_->photo = photo.get();
            records_->entry = std::move(photo);
        }
        records_->objects.push_back(records_->entry);
    }

    // An element of text only; with `into`, its text unescaped is kept there.
    bool leaf(const char* name, std::string* into = nullptr)
    {
        std::vector<Attribute> attributes;
        if (!startTag(name, attributes) || !attributes.empty())
            return false;
        const std::size_t begin = pos_;
        if (!content())
            return false;
        if (into && records_)
            unescape(text_.substr(begin, pos_ - begin), *into);
        return endTag(name);
    }

    // The five entities back to their characters; content() has checked there are no others.
    static void unescape(std::string_view escaped, std::string& into)
    {
        into.clear();
        into.reserve(escaped.size());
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

    bool numberLeaf(const char* name, unsigned long& result)
    {
        std::vector<Attribute> attributes;
        if (!startTag(name, attributes) || !attributes.empty())
            return false;
        const auto end = text_.find('<', pos_);
        if (end == std::string_view::npos || !number(text_.substr(pos_, end - pos_), result))
            return false;
        pos_ = end;
        return endTag(name);
    }

    // Element text up to the next tag; only the five predefined entities.
    bool content()
    {
        const auto end = text_.find('<', pos_);
        if (end == std::string_view::npos)
            return false;
        // Only within the element: a search to the end of the text would make the check quadratic.
        const auto element = text_.substr(0, end);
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

    bool startTag(const char* name, std::vector<Attribute>& attributes)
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
            if (pos_ == before || attributes.size() == 4)
                return false;
            const std::size_t nameStart = pos_;
            while (pos_ < text_.size() && (std::islower(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
                ++pos_;
            const auto attributeName = text_.substr(nameStart, pos_ - nameStart);
            if (attributeName.empty() || !skipLiteral("=\""))
                return false;
            const auto valueEnd = text_.find('"', pos_);
            if (valueEnd == std::string_view::npos)
                return false;
            const auto attributeValue = text_.substr(pos_, valueEnd - pos_);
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

    bool endTag(const char* name)
    {
        skipSpace();
        return skipLiteral("</") && skipLiteral(name) && skipLiteral(">");
    }

    static std::string_view value(const std::vector<Attribute>& attributes, std::string_view name)
    {
        for (const auto& attribute : attributes) {
            if (attribute.name == name)
                return attribute.value;
        }
        return {};
    }

    static bool number(std::string_view digits, unsigned long& result)
    {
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

    static bool isClassId(std::string_view text, int expected)
    {
        unsigned long id = 0;
        return number(text, id) && id == static_cast<unsigned long>(expected);
    }

    static bool isObjectId(std::string_view text, std::size_t expected)
    {
        unsigned long id = 0;
        return text.size() > 1 && text[0] == '_' && number(text.substr(1), id) && id == expected;
    }

    void skipSpace()
    {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r' || text_[pos_] == '\n'))
            ++pos_;
    }

    bool skipRequiredSpace()
    {
        const std::size_t before = pos_;
        skipSpace();
        return pos_ > before;
    }

    bool skipEquals()
    {
        skipSpace();
        if (!skipLiteral("="))
            return false;
        skipSpace();
        return true;
    }

    bool skipLiteral(std::string_view literal)
    {
        if (text_.compare(pos_, literal.size(), literal) != 0)
            return false;
        pos_ += literal.size();
        return true;
    }

    static constexpr std::size_t kConsumedStep = 4 << 20;

    std::string_view text_;
    Records* records_;
    std::function<void(std::size_t)> consumed_;
    std::size_t reported_ = 0;
    std::size_t pos_ = 0;
    bool hasItemVersion_ = true;
    std::pair<std::size_t, std::size_t> usersCount_{0, 0}; // the digits of the user count
    std::size_t wholeUsersEnd_ = 0;                        // after the last user read whole
    unsigned long wholeUsers_ = 0;
    unsigned long userVersion_ = 1; // the user records' class version: 2 adds NewestComplete
    int nextClassId_ = 0;
    std::array<int, KindCount> classIds_{};
    std::vector<Kind> objectKinds_;
    PhotoDesc scratch_;
};

} // namespace

std::string readableStoreText(std::string_view text, bool& whole)
{
    return LayoutCheck(text).readable(whole);
}

bool readStoreRecords(std::string_view text, std::vector<std::shared_ptr<User::Impl>>& users,
                      const std::function<void(std::size_t)>& consumed)
{
    Records records;
    LayoutCheck check(text, &records, consumed);
    const bool whole = check.read();
    // Only users read whole count. A record written before the newest-complete mark
    // takes its newest photo as the mark, so that updates stop there, as they did.
    if (check.userVersion() < 2) {
        for (const auto& entry : records.userEntries) {
            auto unshared = entry->unshared();
            unshared.newestComplete = newestWellFormedId(unshared.photoRecords);
        }
    }
    users = std::move(records.userEntries);
    return whole;
}

void linkReadUsers(const std::vector<std::shared_ptr<User::Impl>>& records, Users& users)
{
    // Photos are linked in list order, as the archive reader does it while it reads them.
    for (const auto& entry : records)
        entry->linkReadPhotos(true);
    users.assign(records);
}

bool readStoreText(std::string_view text, Users& users)
{
    std::vector<std::shared_ptr<User::Impl>> records;
    const bool whole = readStoreRecords(text, records);
    linkReadUsers(records, users);
    return whole;
}

} // namespace brevane::core
