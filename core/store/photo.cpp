#include "core/store/photo.h"

#include "core/common/temporary_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace brevane::core {

Photo::Photo(std::shared_ptr<Impl> impl) : impl(std::move(impl)) {}

std::string Photo::title() const
{
    return std::string(impl->desc.title_utf8());
}

std::filesystem::path Photo::localFile() const
{
    return impl->downloaded ? impl->file() : std::filesystem::path();
}

std::string Photo::originalUrl() const
{
    return std::string(impl->desc.originalUrl());
}

std::shared_ptr<Bytes> Photo::thumbnail() const
{
    return impl->thumbnailData;
}

std::filesystem::path Photo::thumbnailFile() const
{
    return impl->thumbnailFile();
}

Photo::Impl::Impl(const PhotoDesc& desc, std::shared_ptr<Bytes> thumbnailData, std::string thumbnailPath,
                  std::string filePath)
    : desc(desc), thumbnailData(std::move(thumbnailData)), thumbnailPath(std::move(thumbnailPath)),
      filePath(std::move(filePath))
{
}

Photo::Impl::Impl(CompactPhotoDesc desc, std::string thumbnailPath, std::string filePath)
    : desc(std::move(desc)), thumbnailPath(std::move(thumbnailPath)), filePath(std::move(filePath))
{
}

bool Photo::Impl::writeThumbnail() const
{
    if (!thumbnailData || thumbnailData->empty())
        return false;
    return writeWholeFile(thumbnailFile(), *thumbnailData);
}

bool writeWholeFile(const std::filesystem::path& target, const Bytes& bytes)
{
    // A file of its own: two loads of the same user may write the same thumbnail.
    const TemporaryFile temporary = createTemporaryFile(target);
    if (!temporary.file)
        return false;
    const bool written = bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, temporary.file) == 1;
    const bool flushed = std::fflush(temporary.file) == 0 && !std::ferror(temporary.file);
    std::error_code error;
    if (std::fclose(temporary.file) != 0 || !written || !flushed) {
        std::filesystem::remove(temporary.path, error);
        return false;
    }
    std::filesystem::rename(temporary.path, target, error);
    if (!error)
        return true;
    std::filesystem::remove(temporary.path, error);
    return false;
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
        bytes->resize(used + static_cast<std::size_t>(file.gcount()));
        if (!file)
            break;
    }
    // A thumbnail is a few KiB; without this each would keep a whole read block reserved.
    bytes->shrink_to_fit();
    thumbnailData = std::move(bytes);
}

} // namespace brevane::core
