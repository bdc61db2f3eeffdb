#pragma once

#include "core/common/folder_descriptor.h"
#include "core/store/compact_photo_desc.h"

#include <boost/noncopyable.hpp>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace brevane::store {

using Bytes = std::vector<unsigned char>;

// Writes `bytes` under a temporary name beside `path`, flushes them to the disk and renames
// the file to `path`, so that a file under its name is always whole, even after a kill or a
// power cut while writing.
bool writeWholeFile(const std::filesystem::path& path, const Bytes& bytes);
// The same for the file `name` of an open folder, never through a link.
bool writeWholeFile(const common::FolderDescriptor& folder, const std::string& name, const Bytes& bytes);

class RecordBuilder;

// What the view holds of one photo; the list that owns its record keeps it alive.
class Photo {
public:
    class Impl;

    // The record's wrapper, made and linked to it.
    static std::shared_ptr<Photo> wrap(const std::shared_ptr<Impl>& record);
    explicit Photo(std::shared_ptr<Impl> record);

    std::string_view id() const;                 // the site's id of the photo
    std::string title() const;                   // the caption, UTF-8 as the site gave it
    std::filesystem::path localFile() const;     // the photo file once downloaded, else empty
    std::filesystem::path pictureFile() const;   // where the photo file is kept; may be empty
    std::string originalUrl() const;             // address of the original picture
    std::shared_ptr<Bytes> thumbnail() const;    // the thumbnail bytes themselves; may be null
    std::filesystem::path thumbnailFile() const; // where the thumbnail is kept; may be empty

    // The record behind it, for the loads that fill its files.
    const std::shared_ptr<Impl>& record() const { return record_; }

private:
    std::shared_ptr<Impl> record_;
};

class Photo::Impl : private boost::noncopyable {
public:
    // Paths as the bytes of the files' names (what the store writes).
    Impl(const site::PhotoDesc& desc, std::shared_ptr<Bytes> thumbnailData, std::string thumbnailPath,
         std::string filePath);
    Impl(CompactPhotoDesc desc, std::string thumbnailPath, std::string filePath);

    const CompactPhotoDesc& desc() const { return desc_; }

    // Writes thumbnailData to thumbnailPath in one write; false for no data or a failed open or write.
    bool writeThumbnail() const;
    // The same into the user's thumbnail folder as the load opened it.
    bool writeThumbnail(const common::FolderDescriptor& folder) const;
    // Replaces thumbnailData with the file's bytes; leaves it alone when the file does not open.
    // The store read does not call it: the view reads thumbnails when it shows them.
    void readThumbnail();
    std::shared_ptr<Bytes> thumbnailData() const { return thumbnailData_; }
    // Once the bytes are in their file, before the record is shared: the view reads the file.
    void dropThumbnailData() { thumbnailData_.reset(); }

    std::filesystem::path thumbnailFile() const { return thumbnailPath_; }
    std::filesystem::path file() const { return filePath_; }
    // The same as the bytes the store writes; empty for a photo whose files have no place.
    const std::string& thumbnailPath() const { return thumbnailPath_; }
    const std::string& filePath() const { return filePath_; }

    // The wrapper the view holds, while it holds it.
    std::shared_ptr<Photo> wrapper() const { return photo_.lock(); }

    // Written by the I/O thread when the download completes, read by the GUI thread.
    bool downloaded() const { return downloaded_; }
    void setDownloaded(bool downloaded) { downloaded_ = downloaded; }
    // The picture's byte length as downloaded; 0: not known (a store of before, or not yet
    // downloaded). A picture file shorter than it is not whole and counts as missing.
    std::uint64_t length() const { return length_; }
    void setLength(std::uint64_t length) { length_ = length; }
    // Whether the thumbnail file was there when the user's files were last looked at.
    bool thumbnailSeen() const { return thumbnailSeen_; }
    void setThumbnailSeen(bool seen) { thumbnailSeen_ = seen; }

private:
    friend class Photo;
    friend class RecordBuilder;

    // Set before the record joins a user, never after: the user's index of ids views it.
    CompactPhotoDesc desc_;
    std::shared_ptr<Bytes> thumbnailData_;
    // The bytes of the paths, a byte a character: a folder of 10^5 photos holds two each,
    // and wide strings took four bytes a character.
    std::string thumbnailPath_;
    std::string filePath_;
    std::weak_ptr<Photo> photo_;
    std::atomic<bool> downloaded_{false};
    std::atomic<bool> thumbnailSeen_{false};
    std::atomic<std::uint64_t> length_{0};
};

// Inline: sorting a start's photos newest first asks for ids 10^5 times and more.
inline std::string_view Photo::id() const
{
    return record_->desc().id();
}

} // namespace brevane::store
