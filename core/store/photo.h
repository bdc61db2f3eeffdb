#pragma once

#include "core/store/compact_photo_desc.h"

#include <boost/noncopyable.hpp>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace brevane::core {

using Bytes = std::vector<unsigned char>;

// Writes `bytes` under a temporary name beside `path` and renames it to `path`, so that a
// file under its name is always whole, even when the process dies while writing.
bool writeWholeFile(const std::filesystem::path& path, const Bytes& bytes);

// What the view holds of one photo; the list that owns its Impl keeps it alive.
class Photo {
public:
    class Impl;

    explicit Photo(std::shared_ptr<Impl> impl);

    std::string title() const;                   // the caption, UTF-8 as the site gave it
    std::filesystem::path localFile() const;     // the photo file once downloaded, else empty
    std::string originalUrl() const;             // address of the original picture
    std::shared_ptr<Bytes> thumbnail() const;    // the thumbnail bytes themselves; may be null
    std::filesystem::path thumbnailFile() const; // where the thumbnail is kept; may be empty

    std::shared_ptr<Impl> impl;
};

class Photo::Impl : private boost::noncopyable {
public:
    // Paths as the bytes of the files' names (what the store writes).
    Impl(const PhotoDesc& desc, std::shared_ptr<Bytes> thumbnailData, std::string thumbnailPath, std::string filePath);
    Impl(CompactPhotoDesc desc, std::string thumbnailPath, std::string filePath);

    // Writes thumbnailData to thumbnailPath in one write; false for no data or a failed open or write.
    bool writeThumbnail() const;
    // Replaces thumbnailData with the file's bytes; leaves it alone when the file does not open.
    // The store read does not call it: the view reads thumbnails when it shows them.
    void readThumbnail();

    std::filesystem::path thumbnailFile() const { return thumbnailPath; }
    std::filesystem::path file() const { return filePath; }

    // Set before the record joins a user, never after: the user's index of ids views it.
    CompactPhotoDesc desc;
    std::shared_ptr<Bytes> thumbnailData;
    // The bytes of the paths, a byte a character: a folder of 10^5 photos holds two each,
    // and wide strings took four bytes a character.
    std::string thumbnailPath;
    std::string filePath;
    std::weak_ptr<Photo> photo;
    // Written by the I/O thread when the download completes, read by the GUI thread.
    std::atomic<bool> downloaded{false};
    // Whether the thumbnail file was there when the user's files were last looked at.
    std::atomic<bool> thumbnailSeen{false};
};

} // namespace brevane::core
