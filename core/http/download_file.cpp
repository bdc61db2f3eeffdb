#include "core/http/download_file.h"

#include "core/http/downloader_instance.h"
#include "core/common/temporary_file.h"

namespace brevane::http {

namespace {
std::FILE* openTemporary(const std::filesystem::path& path, std::filesystem::path& temporary)
{
    common::TemporaryFile created = common::createTemporaryFile(path);
    temporary = std::move(created.path);
    return created.file;
}
} // namespace

DownloadFile::DownloadFile(const std::filesystem::path& path) : path_(path), writer_(openTemporary(path, temporary_)) {}

DownloadFile::~DownloadFile()
{
    // The file goes before the callbacks; a transfer that never settled leaves nothing.
    discard();
}

std::shared_ptr<Controller> DownloadFile::start(const std::shared_ptr<DownloadService>& service, const Url& url,
                                                DownloadCallbacks callbacks, AddressRule allowAddress)
{
    stateChanged_ = std::move(callbacks.stateChanged);
    progress_ = std::move(callbacks.progress);
    failed_ = std::move(callbacks.failed);
    auto control = std::make_shared<Controller::Impl>();
    auto io = service->ioService();
    auto instance = std::make_shared<DownloaderInstance>(io, url, shared_from_this(), control, std::move(allowAddress));
    instance->start();
    return std::make_shared<Controller>(control);
}

bool DownloadFile::commit()
{
    if (settled_ || !writer_.isOpen())
        return false;
    settled_ = true;
    std::error_code error;
    if (writer_.close()) {
        std::filesystem::rename(temporary_, path_, error);
        if (!error)
            return true;
    }
    std::filesystem::remove(temporary_, error);
    return false;
}

void DownloadFile::discard()
{
    if (settled_)
        return;
    settled_ = true;
    const bool existed = writer_.isOpen();
    writer_.close();
    if (existed) {
        std::error_code ignored;
        std::filesystem::remove(temporary_, ignored);
    }
}

void DownloadFile::reportState(DownloadState state) const
{
    if (stateChanged_)
        stateChanged_(state);
}

void DownloadFile::reportFailure(const boost::system::error_code& error) const
{
    if (failed_)
        failed_(error);
}

void DownloadFile::reportProgress(std::uint64_t total) const
{
    if (progress_)
        progress_(total);
}

} // namespace brevane::http
