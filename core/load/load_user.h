#pragma once

#include "core/load/load_callbacks.h"
#include "core/load/load_status.h"

#include <memory>
#include <string>

namespace brevane {
class Controller;
}

namespace brevane::store {
class FolderHandle;
} // namespace brevane::store

namespace brevane::load {

// Brings one user up to date as a job of the runtime's load pool. The query is a user name or a
// pasted page address ("http://" or "https://" anywhere in it). A null folder loads
// and reports as usual but stores nothing. The Controller only stops the walk;
// photo downloads already started run to their end.
std::shared_ptr<Controller> loadUser(std::shared_ptr<store::FolderHandle> folder, const std::string& query,
                                     LoadUserCallback callback);

// loadUser of a pasted address whose page was read already (readPastedAddress): the
// name is taken from `page` and the address is not fetched again; when it is the user's
// list page, the walk begins with it.
std::shared_ptr<Controller> loadPastedUser(std::shared_ptr<store::FolderHandle> folder, const std::string& address,
                                           std::string page, LoadUserCallback callback);

// loadUser with the record's name.
std::shared_ptr<Controller> updateUser(std::shared_ptr<store::FolderHandle> folder,
                                       const std::shared_ptr<store::User>& user, LoadUserCallback callback);

// A load counts as work of its folder (allFolderWork, OutputFolder::onIdle) until its
// walk and its last photo download are over.

} // namespace brevane::load
