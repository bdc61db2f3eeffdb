#pragma once

#include "core/load/load_callbacks.h"
#include "core/load/load_context.h"
#include "core/store/user.h"
#include "core/load/site_fetch.h"
#include "core/load/user_folders.h"

#include <memory>
#include <string>

namespace brevane::core {

using UserLoadContext = LoadContext<LoadUserCallback>;

// Walks a user's list pages from the newest photo down and adds the photos the user
// does not have yet. Known photos newer than the newest one of the last complete walk
// are passed over; the walk ends at the first known photo that is that one or older,
// or after the last page. Only a walk that got there moves the remembered id, so a
// walk cut short (stop, failed page) is resumed by the next one.
struct WalkResult {
    int added = 0;       // photos added
    int pagesRead = 0;   // list pages that arrived whole
    bool failed = false; // a list or photo page did not arrive: the walk is not complete
};
WalkResult walkUser(const std::shared_ptr<UserLoadContext>& context, const std::shared_ptr<User::Impl>& record,
                    const UserFolders& folders, const std::string& listAddress);

// Starts again the downloads of stored photos whose picture file is missing and
// fetches missing thumbnail files.
void restoreMissingFiles(const std::shared_ptr<UserLoadContext>& context, const std::shared_ptr<User::Impl>& record);

} // namespace brevane::core
