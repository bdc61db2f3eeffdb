/*
 * Holds the destination of one download: a temporary file opened in the folder at construction,
 * the caller's callbacks and a settled flag. start() hands itself and a shared stop flag to a
 * DownloaderInstance on the service's I/O context. At most one of commit() and discard() acts:
 * commit flushes and renames the temporary into place, discard removes it. The first call that
 * passes the settled check decides the outcome, and the destructor discards whatever was never
 * settled.
 */
#include "core/http/download_file.h"

#include "core/http/downloader_instance.h"
#include "core/common/temporary_file.h"

namespace brevane::http {

namespace {
std::FILE* openTemporary(const common::FolderDescriptor* folder, const std::string& name, std::string& temporary)
{
    // Without a folder nothing is created and the writer is given nullptr.
    if (!folder)
        return nullptr;
    common::TemporaryFile created = common::createTemporaryFile(*folder, name);
    temporary = std::move(created.name);
    return created.file;
}
} // namespace

DownloadFile::DownloadFile(std::shared_ptr<const common::FolderDescriptor> folder, std::string name)
    : folder_(std::move(folder)), name_(std::move(name)), writer_(openTemporary(folder_.get(), name_, temporary_))
{
}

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
    // The same stop flag goes to the instance and to the returned Controller, so stop() on the
    // caller's handle reaches the running transfer.
    auto control = std::make_shared<Controller::Impl>();
    auto io = service->ioService();
    // shared_from_this() requires that this file already be owned by a shared_ptr when start() is
    // called.
    auto instance = std::make_shared<DownloaderInstance>(io, url, shared_from_this(), control, std::move(allowAddress));
    instance->start();
    return std::make_shared<Controller>(control);
}

bool DownloadFile::commit()
{
    if (settled_ || !writer_.isOpen())
        return false;
    // Settled before trying, so a failed close or rename removes the temporary and is never tried
    // again.
    settled_ = true;
    // On the disk before its final name is: a power cut never leaves a short file there.
    if (writer_.close(true) && common::renameIn(*folder_, temporary_, name_))
        return true;
    common::removeIn(*folder_, temporary_);
    return false;
}

void DownloadFile::discard()
{
    if (settled_)
        return;
    settled_ = true;
    // Removes only a file that was opened, so no temporary name is removed when nothing was
    // created.
    const bool existed = writer_.isOpen();
    writer_.close();
    if (existed)
        common::removeIn(*folder_, temporary_);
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
