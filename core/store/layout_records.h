#pragma once

#include "core/store/layout_ids.h"
#include "core/store/user.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace brevane::store::layout {

// The records met so far, when the check also reads them.
struct Records {
    std::vector<std::shared_ptr<void>> objects;           // by object id
    std::vector<std::shared_ptr<User::Impl>> userEntries; // the user list's entries read whole
    std::shared_ptr<void> entry;                          // the entry of the item being read
    User::Impl* user = nullptr;                           // the user whose photos are being read
    Photo::Impl* photo = nullptr;                         // the photo being read

    // Made as the archive reader makes it, before its contents are read.
    void newObject(Kind kind);
    // An item read whole joins its list: a user the user list, a photo its user's.
    void addEntry(Kind kind, const std::shared_ptr<void>& itemEntry);
    // The photo being read gets its description and paths.
    void setPhoto(const site::PhotoDesc& desc, std::string thumbnail, std::string file);
};

} // namespace brevane::store::layout
