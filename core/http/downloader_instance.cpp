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
    : io_(std::move(io)), url_(std::move(url)), allowAddress_(std::move(allowAddress)), writer_(&file->writer()),
      file_(std::move(file)), control_(std::move(control)), retryTimer_(*io_)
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
    runtime::TransferSlots::instance().acquire(slotKey(url_), [self = shared_from_this()] {
        // Taken on the I/O thread, which owns this transfer's state.
        boost::asio::post(*self->io_, [self] {
            self->slot_.take(slotKey(self->url_));
            self->open();
        });
    });
}

void DownloaderInstance::open()
{
    Request request;                // no User-Agent
    request.connectionType.clear(); // the connection is kept for the next picture
    request.openTimeout = std::chrono::milliseconds(openTimeoutMs.load());
    request.readTimeout = std::chrono::milliseconds(readTimeoutMs.load());
    request.bodyTimeout = request.readTimeout; // a trickle would hold its connection slot for ever
    request.bodyLimit = sizeLimit.load();      // refused when announced, stopped when passed
    request.sameHostRedirects = true;          // a picture never sends us to another host
    request.allowAddress = allowAddress_;
    // The engine's thread only hands over: the file and the reports stay on the I/O thread.
    TransferEvents events;
    auto self = shared_from_this();
    events.head = [self](const std::string&, std::optional<std::uint64_t>) {
        boost::asio::post(*self->io_, [self] { self->handleHead(); });
        return boost::system::error_code();
    };
    events.body = [self](const char* data, std::size_t size) {
        if (self->control_->isStopped())
            return make_error_code(ClientError::Cancelled); // the rest is not fetched
        boost::asio::post(*self->io_, [self, bytes = std::string(data, size)] { self->handleBytes(bytes); });
        return boost::system::error_code();
    };
    events.end = [self](const TransferEnd& end) {
        boost::asio::post(*self->io_, [self, end] { self->handleEnd(end); });
    };
    transfer_ = Transfer::start(url_, std::move(request), std::move(events));
}

void DownloaderInstance::handleHead()
{
    if (!settled_)
        file_->reportState(Started);
}

void DownloaderInstance::handleBytes(const std::string& bytes)
{
    if (settled_)
        return;
    if (control_->isStopped())
        return settle(Stopped); // these bytes are neither counted nor written
    total_ += bytes.size();
    if (total_ > sizeLimit)
        return settle(Failed, ClientError::TooLarge);
    file_->reportProgress(total_);
    if (!bytes.empty() && writer_->write(bytes.data(), bytes.size()) != 1)
        return settle(Failed, ClientError::CannotWrite); // a file missing bytes is never taken for whole
}

void DownloaderInstance::handleEnd(const TransferEnd& end)
{
    transfer_.reset();
    if (settled_)
        return;
    if (!end.accepted && retryLater(end))
        return;
    if (end.accepted && control_->isStopped())
        return settle(Stopped);
    if (end.error)
        return settle(Failed, end.error);
    file_->commit() ? settle(Finished) : settle(Failed, ClientError::CannotWrite);
}

// A busy site is asked again after the wait it names; the slot is free meanwhile.
bool DownloaderInstance::retryLater(const TransferEnd& end)
{
    if (!isRetryStatus(end.error) || retries_ >= kMaxRetries || control_->isStopped())
        return false;
    ++retries_;
    slot_.release();
    retryTimer_.expires_after(retryDelay(end.retryAfter));
    retryTimer_.async_wait([self = shared_from_this()](boost::system::error_code) {
        if (self->control_->isStopped())
            return self->settle(Failed, ClientError::Cancelled); // nothing was started: "Failed alone"
        self->waitForSlot();
    });
    return true;
}

void DownloaderInstance::settle(DownloadState state, boost::system::error_code why)
{
    settled_ = true;
    if (transfer_)
        transfer_->cancel(); // its end still comes, and finds the transfer settled
    if (state != Finished)
        file_->discard();
    slot_.release(); // the next transfer may start before we report
    if (state == Failed)
        file_->reportFailure(why);
    file_->reportState(state);
}

} // namespace brevane::http
