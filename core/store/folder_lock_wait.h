#pragma once

#include <filesystem>

namespace brevane::store {

// Blocks until no process holds the lock of `folder` (a FolderLock), without keeping it:
// the caller then takes it as usual, and waits again should another run have come first.
// Told by the kernel, not polled. True when the lock was seen free (or there is no lock
// file at all), false when the lock file could not be opened or waited on.
bool waitUntilFolderLockFree(const std::filesystem::path& folder);

} // namespace brevane::store
