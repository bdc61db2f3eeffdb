#pragma once

#include "core/store/user.h"

#include <memory>
#include <string>
#include <vector>

namespace brevane::store {

// What the store's readers fill in of a record they are making, before it is shared
// with anyone: no lock is taken.
class RecordBuilder {
public:
    static std::string& name(User::Impl& user) { return user.title_; }
    static std::string& listAddress(User::Impl& user) { return user.parsedUrl_; }
    static std::string& newestComplete(User::Impl& user) { return user.newestCompleteId_; }
    // In order of addition; linkReadPhotos makes their wrappers once all are read.
    static std::vector<std::shared_ptr<Photo::Impl>>& photoRecords(User::Impl& user) { return user.photoImpls_; }

    static void setDescription(Photo::Impl& photo, const site::PhotoDesc& desc)
    {
        photo.desc_ = CompactPhotoDesc(desc);
    }
    // The bytes of the paths; empty for none.
    static std::string& filePath(Photo::Impl& photo) { return photo.filePath_; }
    static std::string& thumbnailPath(Photo::Impl& photo) { return photo.thumbnailPath_; }
};

} // namespace brevane::store
