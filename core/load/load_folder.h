#pragma once

#include "core/load/load_callbacks.h"
#include "core/load/load_status.h"
#include "core/load/user_handle.h"

#include <memory>

namespace brevane {
class Controller;
}

namespace brevane::store {
class FolderHandle;
} // namespace brevane::store

namespace brevane::load {

// Reads the folder's store as a job of the runtime and hands out one UserHandle per
// stored user. When the folder's lock is held, what a killed run left there is removed
// first. Start user loads only after its onFinish: the read replaces the folder's user
// list. OutputFolder::restore is the way in for a folder's owner.
std::shared_ptr<Controller> loadFolder(std::shared_ptr<store::FolderHandle> folder, LoadFolderCallback callback);

} // namespace brevane::load
