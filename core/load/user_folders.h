#pragma once

#include "core/store/photo_places.h"

#include <filesystem>
#include <optional>
#include <string>

namespace brevane::load {

// Creates "<output>/<name>" and its thumbnail folder (one level each, an existing folder
// is fine), opens both and returns where the user's files go, the open folders with it.
// Nothing when either cannot be made, or is a link: files are never written through a
// link inside the output folder.
std::optional<store::PhotoPlaces> makeUserFolders(const std::filesystem::path& outputFolder, const std::string& name);

} // namespace brevane::load
