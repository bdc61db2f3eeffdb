#include "core/store/photo_places.h"

#include "core/site/names.h"

namespace brevane::core {

namespace {

// Far above any id a site gives, below any file system's name limit with ".jpg" added.
constexpr std::size_t longestId = 200;

std::string fileName(std::string_view id)
{
    std::string name(id);
    name += ".jpg";
    return name;
}

// The bytes of the path a record keeps: replaced only when they differ.
void place(std::string& stored, const std::filesystem::path& worked)
{
    if (stored.empty())
        return;
    if (stored != worked.native())
        stored = worked.native();
}

} // namespace

bool isSafePhotoId(std::string_view id)
{
    return id.size() <= longestId && isSafeUserName(std::string(id));
}

PhotoPlaces::PhotoPlaces(std::filesystem::path outputFolder, const std::string& userName)
{
    if (outputFolder.empty() || !isSafeUserName(userName))
        return;
    pictures_ = std::move(outputFolder) / userName;
    thumbnails_ = pictures_ / thumbnailFolderName;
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
    for (const auto& user : users) {
        const PhotoPlaces places(outputFolder, user->title);
        for (const auto& photo : user->unshared().photoRecords) {
            const std::string id(photo->desc.id());
            if (!places.usable() || !isSafePhotoId(id)) {
                photo->filePath.clear();
                photo->thumbnailPath.clear();
                continue;
            }
            place(photo->filePath, places.pictureFile(id));
            place(photo->thumbnailPath, places.thumbnailFile(id));
        }
    }
}

} // namespace brevane::core
