#include "core/http/downloader_instance.h"

#include "core/http/download_file.h"
#include "core/http/errors.h"
#include "core/http/retry_after.h"

#include <boost/asio/post.hpp>

#include <atomic>

namespace brevane::http {

namespace {
std::atomic<std::int64_t> openTimeoutMs{300'000};
std::atomic<std::int64_t> readTimeoutMs{300'000};
std::atomic<std::uint64_t> sizeLimit{kPictureLimit};
} // namespace

void DownloaderInstance::setSizeLimit(std::uint64_t limit)
{
    sizeLimit = limit;
}

void DownloaderInstance::setTimeouts(std::chrono::milliseconds open, std::chrono::milliseconds read)
{
    openTimeoutMs = open.count();
    readTimeoutMs = read.count();
}

DownloaderInstance::DownloaderInstance(std::shared_ptr<boost::asio::io_context> io, Url url,
                                       std::shared_ptr<DownloadFile> file, std::shared_ptr<Controller::Impl> control,
                                       AddressRule allowAddress)
    : io_(std::move(io)), reader_(std::make_shared<AsyncReader>(*io_)), url_(std::move(url)),
      allowAddress_(std::move(allowAddress)), writer_(&file->writer()), file_(std::move(file)),
      control_(std::move(control)), retryTimer_(*io_)
{
}

void DownloaderInstance::start()
{
    if (!writer_->isOpen()) {
        // Nowhere to put the bytes: fail at once rather than report a file that is not there.
        boost::asio::post(*io_, [self = shared_from_this()] { self->settle(Failed, ClientError::CannotWrite); });
        return;
    }
    waitForSlot();
}

void DownloaderInstance::waitForSlot()
{
    TransferSlots::instance().acquire(slotKey(url_), [self = shared_from_this()] {
        // Taken on the I/O thread, which owns this transfer's state.
        boost::asio::post(*self->io_, [self] {
            self->slot_.take(slotKey(self->url_));
            self->open();
        });
    });
}

void DownloaderInstance::open()
{
    Request request; // no User-Agent, "Connection: close"
    request.openTimeout = std::chrono::milliseconds(openTimeoutMs.load());
    request.readTimeout = std::chrono::milliseconds(readTimeoutMs.load());
    request.bodyTimeout = request.readTimeout; // a trickle would hold its connection slot for ever
    request.sameHostRedirects = true;          // a picture never sends us to another host
    request.allowAddress = allowAddress_;
    reader_->asyncOpen(url_, request,
                       [self = shared_from_this()](boost::system::error_code error) { self->handleOpen(error); });
}

void DownloaderInstance::handleOpen(boost::system::error_code error)
{
    if (error && retryLater(error))
        return;
    if (error)
        return settle(Failed, error);
    if (const auto announced = reader_->contentLength(); announced && *announced > sizeLimit)
        return settle(Failed, ClientError::TooLarge); // refused before a byte is written
    file_->reportState(Started);
    readNext();
}

// A busy site is asked again after the wait it names; the slot is free meanwhile.
bool DownloaderInstance::retryLater(boost::system::error_code error)
{
    if (!isRetryStatus(error) || retries_ >= kMaxRetries || control_->isStopped())
        return false;
    ++retries_;
    const auto delay = retryDelay(reader_->retryAfter());
    reader_->close();
    slot_.release();
    reader_ = std::make_shared<AsyncReader>(*io_);
    retryTimer_.expires_after(delay);
    retryTimer_.async_wait([self = shared_from_this()](boost::system::error_code) {
        if (self->control_->isStopped())
            return self->settle(Failed, ClientError::Cancelled); // nothing was started: "Failed alone"
        self->waitForSlot();
    });
    return true;
}

void DownloaderInstance::readNext()
{
    reader_->asyncReadSome(buffer_.data(), kReadSize,
                           [self = shared_from_this()](boost::system::error_code error, std::size_t count) {
                               self->handleRead(error, count);
                           });
}

void DownloaderInstance::handleRead(boost::system::error_code error, std::size_t count)
{
    if (control_->isStopped())
        return settle(Stopped);
    if (!error) {
        total_ += count;
        if (total_ > sizeLimit)
            return settle(Failed, ClientError::TooLarge);
        file_->reportProgress(total_);
        if (count > 0 && writer_->write(buffer_.data(), count) != 1)
            return settle(Failed, ClientError::CannotWrite); // a file missing bytes is never taken for whole
        return readNext();
    }
    if (error == boost::asio::error::eof)
        return file_->commit() ? settle(Finished) : settle(Failed, ClientError::CannotWrite);
    settle(Failed, error);
}

void DownloaderInstance::settle(DownloadState state, boost::system::error_code why)
{
    if (state != Finished)
        file_->discard();
    reader_->close();
    slot_.release(); // the connection is gone: the next transfer may start before we report
    if (state == Failed)
        file_->reportFailure(why);
    file_->reportState(state);
}

} // namespace brevane::http
