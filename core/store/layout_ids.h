#pragma once

#include "core/store/layout_xml.h"

#include <array>
#include <cstddef>
#include <vector>

namespace brevane::store::layout {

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

// The class and object ids of the archive, held to what its writer makes of them: the
// archive's reader trusts them blindly.
class ArchiveIds {
public:
    ArchiveIds() { classIds_.fill(-1); }

    // Class information of an object: in full where the class first appears, none after.
    bool objectClass(Kind kind, const std::vector<Attribute>& attributes);

    // The attributes of a pointer to a tracked record: a new class with a new
    // object, a known class with a new object (both set `isNew`), or a record read
    // before (its object id in `earlier`). Null pointers are refused: the lists cannot
    // hold them.
    bool pointer(Kind kind, const std::vector<Attribute>& attributes, bool& isNew, std::size_t& earlier);

    // The user records' class version: 2 adds NewestComplete.
    unsigned long userVersion() const { return userVersion_; }

private:
    static bool isClassId(std::string_view text, int expected);
    static bool isObjectId(std::string_view text, std::size_t expected);

    unsigned long userVersion_ = 1;
    int nextClassId_ = 0;
    std::array<int, KindCount> classIds_{};
    std::vector<Kind> objectKinds_;
};

} // namespace brevane::store::layout
