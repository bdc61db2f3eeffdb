/*
 * Exposes a photo's shared record to the view and moves its files: the local path is shown only
 * once the download finished, and thumbnails are read into and written from an in-memory buffer.
 * Files are written to a ".part" sibling and renamed over the target, so the target stays as it
 * was until every byte is out.
 */
#include "downloader/instagram/photo.h"

#include "downloader/instagram/text.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace brevane::downloader::instagram {

Photo::Photo(std::shared_ptr<Impl> impl) : impl(std::move(impl)) {}

std::wstring Photo::title() const { return utf8ToWide(impl->desc.title_utf8); }

std::wstring Photo::localFile() const { return impl->downloaded ? impl->filePath : std::wstring(); }

std::string Photo::originalUrl() const { return impl->desc.originalUrl; }

std::shared_ptr<Bytes> Photo::thumbnail() const { return impl->thumbnailData; }

std::wstring Photo::thumbnailFile() const { return impl->thumbnailPath; }

Photo::Impl::Impl(PhotoDesc desc, std::shared_ptr<Bytes> thumbnailData, std::wstring thumbnailPath,
                  std::wstring filePath)
    : desc(std::move(desc)), thumbnailData(std::move(thumbnailData)),
      thumbnailPath(std::move(thumbnailPath)), filePath(std::move(filePath)) {}

bool Photo::Impl::writeThumbnail() const {
    // No data or an empty buffer returns false, so no empty thumbnail file is made.
    if (!thumbnailData || thumbnailData->empty())
        return false;
    return writeWholeFile(thumbnailPath, *thumbnailData);
}

bool writeWholeFile(const std::wstring& path, const Bytes& bytes) {
    const auto target = widePath(path);
    auto temporary = target;
    // "a.jpg" is written as "a.jpg.part" first.
    temporary += ".part";
    std::error_code error;
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file)
            return false;
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        file.close();
        // A write or close error removes the partial file and leaves the target as it was.
        if (file.fail()) {
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, target, error);
    if (!error)
        return true;
    std::filesystem::remove(temporary, error);
    return false;
}

void Photo::Impl::readThumbnail() {
    std::ifstream file(widePath(thumbnailPath), std::ios::binary);
    // If the file cannot be opened the previous thumbnail data stays.
    if (!file)
        return;
    auto bytes = std::make_shared<Bytes>();
    constexpr std::size_t block = 65535;
    for (;;) {
        const std::size_t used = bytes->size();
        bytes->resize(used + block);
        file.read(reinterpret_cast<char*>(bytes->data() + used), block);
        // The buffer is cut to what was read: a 70,000-byte file fills the first 65,535-byte
        // block, then the second read yields 4,465 bytes and ends the stream, leaving 70,000.
        bytes->resize(used + static_cast<std::size_t>(file.gcount()));
        if (!file)
            break;
    }
    // A thumbnail is a few KiB; without this each would keep a whole read block reserved.
    bytes->shrink_to_fit();
    thumbnailData = std::move(bytes);
}

} // namespace brevane::downloader::instagram
