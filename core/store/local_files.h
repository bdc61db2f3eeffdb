#pragma once

#include <filesystem>
#include <string>

namespace brevane::core {

// Whether a picture or thumbnail file is there to be used: a file holding at least one
// byte. An empty one is what a full disk or a crash can leave, and counts as missing,
// so the next update fetches it again.
bool isFilePresent(const std::filesystem::path& path);

// Removes what a killed process of ours left in the output folder: the store's
// temporary files at the top and the ".part" files in each user folder and its
// thumbnail folder. Only plain files of those names are removed, only there; links
// are never followed. Call it with the folder's lock held, before any load starts.
// Returns how many files were removed.
int removeLeftovers(const std::filesystem::path& outputFolder);

} // namespace brevane::core
