/*
 * Checks the class and object id attributes that the archive puts on object and pointer tags.
 * Class ids are given in the order they are first met, and objects are counted in the order they
 * are created. objectClass covers untracked objects such as lists and descriptions. pointer covers
 * tracked users and photos and reports whether the record is new or one met before.
 */
#include "core/store/layout_ids.h"

namespace brevane::store::layout {

bool ArchiveIds::objectClass(Kind kind, const std::vector<Attribute>& attributes)
{
    // After a class first appears, its tags carry no attributes at all.
    if (classIds_[kind] >= 0)
        return attributes.empty();
    unsigned long ignored = 0;
    if (attributes.size() != 3 || !isClassId(XmlCursor::value(attributes, "class_id"), nextClassId_) ||
        XmlCursor::value(attributes, "tracking_level") != "0" ||
        !XmlCursor::number(XmlCursor::value(attributes, "version"), ignored))
        return false;
    // Example: the Users element, the user list and the user pointer get 0, 1 and 2, and the first
    // user then gets 3.
    classIds_[kind] = nextClassId_++;
    return true;
}

bool ArchiveIds::pointer(Kind kind, const std::vector<Attribute>& attributes, bool& isNew, std::size_t& earlier)
{
    using Xml = XmlCursor;
    unsigned long version = 0;
    // First object of a tracked class: class_id must be the next id and object_id must be "_N",
    // with N the number of objects met so far.
    if (classIds_[kind] < 0) {
        if (attributes.size() != 4 || !isClassId(Xml::value(attributes, "class_id"), nextClassId_) ||
            Xml::value(attributes, "tracking_level") != "1" ||
            !Xml::number(Xml::value(attributes, "version"), version) ||
            !isObjectId(Xml::value(attributes, "object_id"), objectKinds_.size()))
            return false;
        classIds_[kind] = nextClassId_++;
        if (kind == UserKind)
            userVersion_ = version;
    } else if (attributes.size() != 2 || !isClassId(Xml::value(attributes, "class_id_reference"), classIds_[kind])) {
        return false;
    } else if (!isObjectId(Xml::value(attributes, "object_id"), objectKinds_.size())) {
        unsigned long reference = 0;
        const auto text = Xml::value(attributes, "object_id_reference");
        if (!(text.size() > 1 && text[0] == '_' && Xml::number(text.substr(1), reference) &&
              reference < objectKinds_.size() && objectKinds_[reference] == kind))
            return false;
        earlier = reference;
        return true;
    }
    // objectKinds_ grows by one for each new object, so its size is the next object id expected.
    objectKinds_.push_back(kind);
    isNew = true;
    return true;
}

bool ArchiveIds::isClassId(std::string_view text, int expected)
{
    unsigned long id = 0;
    // expected is never negative here, because a class's id is passed only once it has been
    // assigned.
    return XmlCursor::number(text, id) && id == static_cast<unsigned long>(expected);
}

bool ArchiveIds::isObjectId(std::string_view text, std::size_t expected)
{
    unsigned long id = 0;
    // Example: with 4 objects met, only "_4" passes.
    return text.size() > 1 && text[0] == '_' && XmlCursor::number(text.substr(1), id) && id == expected;
}

} // namespace brevane::store::layout
