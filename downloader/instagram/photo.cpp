#include "downloader/instagram/photo.h"

#include "downloader/instagram/text.h"

#include <fstream>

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
    if (!thumbnailData || thumbnailData->empty())
        return false;
    std::ofstream file(widePath(thumbnailPath), std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(reinterpret_cast<const char*>(thumbnailData->data()),
               static_cast<std::streamsize>(thumbnailData->size()));
    file.close();
    return !file.fail();
}

void Photo::Impl::readThumbnail() {
    std::ifstream file(widePath(thumbnailPath), std::ios::binary);
    if (!file)
        return;
    auto bytes = std::make_shared<Bytes>();
    constexpr std::size_t block = 65535;
    for (;;) {
        const std::size_t used = bytes->size();
        bytes->resize(used + block);
        file.read(reinterpret_cast<char*>(bytes->data() + used), block);
        bytes->resize(used + static_cast<std::size_t>(file.gcount()));
        if (!file)
            break;
    }
    // A thumbnail is a few KiB; without this each would keep a whole read block reserved.
    bytes->shrink_to_fit();
    thumbnailData = std::move(bytes);
}

} // namespace brevane::downloader::instagram
