#include "core/store/photo_places.h"
#include "core/store/record_builder.h"

#include "core/site/names.h"

namespace brevane::store {

namespace {

// Far above any id a site gives, below any file system's name limit with ".jpg" added.
constexpr std::size_t longestId = 200;

std::string fileName(std::string_view id)
{
    std::string name(id);
    name += ".jpg";
    return name;
}

// The bytes of the path a record keeps: replaced only when they differ. `prefix` ends
// with the folder's separator; the id and ".jpg" follow it.
void place(std::string& stored, std::string& prefix, std::string_view id)
{
    if (stored.empty())
        return;
    const std::size_t base = prefix.size();
    prefix.append(id);
    prefix.append(".jpg");
    if (stored != prefix)
        stored = prefix;
    prefix.resize(base);
}

} // namespace

bool isSafePhotoId(std::string_view id)
{
    return id.size() <= longestId && site::isSafeUserName(id);
}

PhotoPlaces::PhotoPlaces(std::filesystem::path outputFolder, const std::string& userName)
{
    if (outputFolder.empty() || !site::isSafeUserName(userName))
        return;
    pictures_ = std::move(outputFolder) / userName;
    thumbnails_ = pictures_ / site::thumbnailFolderName;
}

void PhotoPlaces::setOpened(std::shared_ptr<const common::FolderDescriptor> pictures,
                            std::shared_ptr<const common::FolderDescriptor> thumbnails)
{
    openPictures_ = std::move(pictures);
    openThumbnails_ = std::move(thumbnails);
}

std::filesystem::path PhotoPlaces::pictureFile(const std::string& id) const
{
    return usable() && isSafePhotoId(id) ? pictures_ / fileName(id) : std::filesystem::path();
}

std::filesystem::path PhotoPlaces::thumbnailFile(const std::string& id) const
{
    return usable() && isSafePhotoId(id) ? thumbnails_ / fileName(id) : std::filesystem::path();
}

void placePhotoFiles(const std::filesystem::path& outputFolder, std::vector<std::shared_ptr<User::Impl>>& users)
{
    // Built as text, not as paths: a start places 10^5 records.
    for (const auto& user : users) {
        const PhotoPlaces places(outputFolder, user->name());
        std::string pictures = places.pictureFolder().native() + '/';
        std::string thumbnails = places.thumbnailFolder().native() + '/';
        for (const auto& photo : RecordBuilder::photoRecords(*user)) {
            const std::string_view id = photo->desc().id();
            std::string& picture = RecordBuilder::filePath(*photo);
            std::string& thumbnail = RecordBuilder::thumbnailPath(*photo);
            if (!places.usable() || !isSafePhotoId(id)) {
                picture.clear();
                thumbnail.clear();
                continue;
            }
            place(picture, pictures, id);
            place(thumbnail, thumbnails, id);
        }
    }
}

} // namespace brevane::store
