/*
 * Builds user and photo records as the layout check meets them: newObject makes each tracked
 * record in object-id order, addEntry places items read whole into their lists, and setPhoto fills
 * the photo being read.
 */
#include "core/store/layout_records.h"

#include "core/store/record_builder.h"

#include <utility>

namespace brevane::store::layout {

void Records::newObject(Kind kind)
{
    if (kind == UserKind) {
        auto made = std::make_shared<User::Impl>(std::string(), std::string());
        // The raw pointers stay valid because objects keeps every record alive.
        user = made.get();
        entry = std::move(made);
    } else {
        auto made = std::make_shared<Photo::Impl>(site::PhotoDesc(), nullptr, std::string(), std::string());
        photo = made.get();
        entry = std::move(made);
    }
    // Its index in objects is its object id, matching ArchiveIds's count.
    objects.push_back(entry);
}

void Records::addEntry(Kind kind, const std::shared_ptr<void>& itemEntry)
{
    if (kind == UserKind)
        userEntries.push_back(std::static_pointer_cast<User::Impl>(itemEntry));
    else
        RecordBuilder::photoRecords(*user).push_back(std::static_pointer_cast<Photo::Impl>(itemEntry));
}

void Records::setPhoto(const site::PhotoDesc& desc, std::string thumbnail, std::string file)
{
    RecordBuilder::setDescription(*photo, desc);
    // Paths are stored as UTF-8 text; the thumbnail stays on disk until the view shows it.
    RecordBuilder::thumbnailPath(*photo) = std::move(thumbnail);
    RecordBuilder::filePath(*photo) = std::move(file);
    photo->setDownloaded(true);
}

} // namespace brevane::store::layout
