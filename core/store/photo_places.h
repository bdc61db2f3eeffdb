#pragma once

#include "core/common/folder_descriptor.h"
#include "core/store/user.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace brevane::store {

// Where a user's files live follows from the output folder, the user name and the photo
// id alone: a location read from the store is a hint, never where a write goes, so a
// moved or synced folder keeps working and an edited store cannot point a write
// elsewhere.
class PhotoPlaces {
public:
    // Empty paths for a name or id that cannot be a single file name of its own.
    PhotoPlaces(std::filesystem::path outputFolder, const std::string& userName);
    PhotoPlaces() = default; // no folder: every path empty

    bool usable() const { return !pictures_.empty(); }
    const std::filesystem::path& pictureFolder() const { return pictures_; }
    const std::filesystem::path& thumbnailFolder() const { return thumbnails_; }
    std::filesystem::path pictureFile(const std::string& id) const;
    std::filesystem::path thumbnailFile(const std::string& id) const;

    // The two folders as a load opened them (makeUserFolders): every file of the load is
    // made, renamed and removed in these, so a link swapped in for a folder's path
    // meanwhile is never written through. Null when they were not opened.
    void setOpened(std::shared_ptr<const common::FolderDescriptor> pictures,
                   std::shared_ptr<const common::FolderDescriptor> thumbnails);
    const std::shared_ptr<const common::FolderDescriptor>& openPictureFolder() const { return openPictures_; }
    const std::shared_ptr<const common::FolderDescriptor>& openThumbnailFolder() const { return openThumbnails_; }

private:
    std::filesystem::path pictures_;
    std::filesystem::path thumbnails_;
    std::shared_ptr<const common::FolderDescriptor> openPictures_;
    std::shared_ptr<const common::FolderDescriptor> openThumbnails_;
};

// Whether a photo id can name its files: a single visible file name of a sane length.
bool isSafePhotoId(std::string_view id);

// Puts every photo record of freshly read users where its files belong in `outputFolder`,
// whatever the store said; a record whose files cannot be placed gets no path and so is
// never written. Empty paths (no thumbnail, no folder) stay empty.
void placePhotoFiles(const std::filesystem::path& outputFolder, std::vector<std::shared_ptr<User::Impl>>& users);

} // namespace brevane::store
