#include "core/load/user_folders.h"

#include "core/common/folder_descriptor.h"
#include "core/site/names.h"

namespace brevane::load {

std::optional<store::PhotoPlaces> makeUserFolders(const std::filesystem::path& outputFolder, const std::string& name)
{
    store::PhotoPlaces places(outputFolder, name);
    if (!places.usable())
        return std::nullopt;
    // Opened once for the whole load, each inside the one above it: a link in place of
    // either is refused, and one swapped in later is never written through.
    const auto output = common::FolderDescriptor::open(outputFolder);
    auto pictures = std::make_shared<common::FolderDescriptor>(output.child(name));
    if (!pictures->valid())
        return std::nullopt;
    auto thumbnails = std::make_shared<common::FolderDescriptor>(pictures->child(site::thumbnailFolderName));
    if (!thumbnails->valid())
        return std::nullopt;
    places.setOpened(std::move(pictures), std::move(thumbnails));
    return places;
}

} // namespace brevane::load
