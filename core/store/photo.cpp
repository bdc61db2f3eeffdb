/*
 * Connects a photo record to the view's wrapper and moves thumbnail bytes between memory and disk.
 * Writes go through writeWholeFile, which fills a temporary file in the target folder, syncs it
 * and renames it to the final name, removing the temporary on any failure. readThumbnail loads a
 * file back in fixed blocks and replaces the record's data only when the file opens.
 */
#include "core/store/photo.h"

#include "core/common/temporary_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace brevane::store {

// The record keeps only a weak link, so wrapper() yields this object while the view holds it.
std::shared_ptr<Photo> Photo::wrap(const std::shared_ptr<Impl>& record)
{
    auto wrapper = std::make_shared<Photo>(record);
    record->photo_ = wrapper;
    return wrapper;
}

Photo::Photo(std::shared_ptr<Impl> record) : record_(std::move(record)) {}

std::string Photo::title() const
{
    return std::string(record_->desc().title_utf8());
}

std::filesystem::path Photo::localFile() const
{
    // A path is reported only once the I/O thread has marked the download done.
    return record_->downloaded() ? record_->file() : std::filesystem::path();
}

std::filesystem::path Photo::pictureFile() const
{
    return record_->file();
}

std::string Photo::originalUrl() const
{
    return std::string(record_->desc().originalUrl());
}

std::shared_ptr<Bytes> Photo::thumbnail() const
{
    return record_->thumbnailData();
}

std::filesystem::path Photo::thumbnailFile() const
{
    return record_->thumbnailFile();
}

Photo::Impl::Impl(const site::PhotoDesc& desc, std::shared_ptr<Bytes> thumbnailData, std::string thumbnailPath,
                  std::string filePath)
    : desc_(desc), thumbnailData_(std::move(thumbnailData)), thumbnailPath_(std::move(thumbnailPath)),
      filePath_(std::move(filePath))
{
}

Photo::Impl::Impl(CompactPhotoDesc desc, std::string thumbnailPath, std::string filePath)
    : desc_(std::move(desc)), thumbnailPath_(std::move(thumbnailPath)), filePath_(std::move(filePath))
{
}

bool Photo::Impl::writeThumbnail(const common::FolderDescriptor& folder) const
{
    // No data, empty data or no place returns false without touching the disk.
    if (!thumbnailData_ || thumbnailData_->empty() || thumbnailPath_.empty())
        return false;
    return writeWholeFile(folder, thumbnailFile().filename().string(), *thumbnailData_);
}

bool Photo::Impl::writeThumbnail() const
{
    return writeThumbnail(common::FolderDescriptor::open(thumbnailFile().parent_path()));
}

bool writeWholeFile(const common::FolderDescriptor& folder, const std::string& name, const Bytes& bytes)
{
    // A file of its own: two loads of the same user may write the same thumbnail.
    const common::TemporaryFile temporary = common::createTemporaryFile(folder, name);
    if (!temporary.file)
        return false;
    // Empty bytes skip fwrite, whose zero-size call returns 0 and would look like a failure.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, temporary.file) == 1;
    // On the disk before its final name is: a power cut never leaves a short file there.
    const bool flushed =
        std::fflush(temporary.file) == 0 && !std::ferror(temporary.file) && ::fdatasync(::fileno(temporary.file)) == 0;
    // Any failure removes the temporary, so no partial file stays beside the target.
    if (std::fclose(temporary.file) != 0 || !written || !flushed) {
        common::removeIn(folder, temporary.name);
        return false;
    }
    if (common::renameIn(folder, temporary.name, name))
        return true;
    common::removeIn(folder, temporary.name);
    return false;
}

bool writeWholeFile(const std::filesystem::path& target, const Bytes& bytes)
{
    // A bare name is written in the working folder.
    return writeWholeFile(common::FolderDescriptor::open(target.has_parent_path() ? target.parent_path() : "."),
                          target.filename().string(), bytes);
}

void Photo::Impl::readThumbnail()
{
    std::ifstream file(thumbnailFile(), std::ios::binary);
    if (!file)
        return;
    auto bytes = std::make_shared<Bytes>();
    constexpr std::size_t block = 65535;
    for (;;) {
        const std::size_t used = bytes->size();
        bytes->resize(used + block);
        file.read(reinterpret_cast<char*>(bytes->data() + used), block);
        // Trims the buffer to what was read: a 70000-byte file takes 65535 bytes, then 4465 with
        // the stream failing at its end.
        bytes->resize(used + static_cast<std::size_t>(file.gcount()));
        if (!file)
            break;
    }
    // A thumbnail is a few KiB; without this each would keep a whole read block reserved.
    bytes->shrink_to_fit();
    // Existing data is replaced only here, after the open has succeeded.
    thumbnailData_ = std::move(bytes);
}

} // namespace brevane::store
