#include "core/http/downloader_instance.h"

#include "core/http/download_file.h"
#include "core/http/errors.h"
#include "core/http/retry_after.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace brevane::http {

namespace {
std::atomic<std::int64_t> openTimeoutMs{300'000};
std::atomic<std::int64_t> readTimeoutMs{300'000};
std::atomic<std::uint64_t> sizeLimit{kPictureLimit};
std::atomic<std::int64_t> deadlineBaseMs{-1}; // -1: the read time-out
std::atomic<std::uint64_t> floorRate{16 * 1024};
// However long a picture, a transfer that takes longer is cut.
constexpr std::chrono::hours kLongestBody{3};
constexpr int kMaxResumes = 3;

// The value of a field of the header block ("ETag"), without surrounding blanks; empty
// when it is not there.
std::string fieldOf(const std::string& block, std::string_view name)
{
    std::size_t start = 0;
    while (start < block.size()) {
        std::size_t end = block.find('\n', start);
        if (end == std::string::npos)
            end = block.size();
        std::string_view line(block.data() + start, end - start);
        if (line.size() > name.size() && line[name.size()] == ':') {
            bool same = true;
            for (std::size_t i = 0; i < name.size() && same; ++i)
                same = std::tolower(static_cast<unsigned char>(line[i])) ==
                       std::tolower(static_cast<unsigned char>(name[i]));
            if (same) {
                line.remove_prefix(name.size() + 1);
                while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
                    line.remove_prefix(1);
                while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
                    line.remove_suffix(1);
                return std::string(line);
            }
        }
        start = end + 1;
    }
    return {};
}

// "HTTP/1.1 206 Partial Content": 206.
int statusOf(const std::string& block)
{
    const std::size_t space = block.find(' ');
    return space == std::string::npos ? 0 : std::atoi(block.c_str() + space + 1);
}

// Whether a Content-Range says the part from `from` on: "bytes <from>-<last>/<length or *>".
bool isPartFrom(const std::string& range, std::uint64_t from)
{
    unsigned long long first = 0, last = 0;
    int used = 0;
    if (std::sscanf(range.c_str(), "bytes %llu-%llu/%n", &first, &last, &used) != 2 || used == 0)
        return false;
    return first == from && last >= first;
}

// Cut short after some of the body came: what came is kept and the rest asked for.
bool isResumable(const boost::system::error_code& error)
{
    if (error == ClientError::ShortBody)
        return true;
    return error != ClientError::Cancelled && failureKind(error) == FailureKind::Unreachable;
}
} // namespace

void DownloaderInstance::setBodyDeadline(std::chrono::milliseconds base, std::uint64_t rate)
{
    deadlineBaseMs = base.count();
    floorRate = rate == 0 ? 1 : rate;
}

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
      file_(std::move(file)), control_(std::move(control)), retryTimer_(*io_), deadlineTimer_(*io_)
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
    // A trickle would hold its connection slot for ever: the deadline, which grows with
    // the length the answer announces, is kept here (handleHead); this is its bound.
    request.bodyTimeout = kLongestBody;
    request.bodyLimit = sizeLimit.load(); // refused when announced, stopped when passed
    if (resumeFrom_ > 0) {
        request.additionalHeaders = "Range: bytes=" + std::to_string(resumeFrom_) + "-\r\n";
        // A picture changed meanwhile comes whole (200), never as a part of another.
        if (!validator_.empty())
            request.additionalHeaders += "If-Range: " + validator_ + "\r\n";
        request.partialAnswer = true;
    }
    request.sameHostRedirects = true; // a picture never sends us to another host
    request.allowAddress = allowAddress_;
    // The engine's thread only hands over: the file and the reports stay on the I/O thread.
    TransferEvents events;
    auto self = shared_from_this();
    events.head = [self](const std::string& block, std::optional<std::uint64_t> length) {
        boost::asio::post(*self->io_, [self, block, length] { self->handleHead(block, length); });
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

void DownloaderInstance::handleHead(const std::string& block, std::optional<std::uint64_t> length)
{
    if (settled_)
        return;
    if (resumeFrom_ > 0) {
        if (statusOf(block) == 206) {
            // Only the part asked for joins the bytes kept.
            if (!isPartFrom(fieldOf(block, "content-range"), resumeFrom_))
                return settle(Failed, ClientError::BadResponse);
        } else {
            // The whole picture again: the bytes kept go.
            if (!writer_->truncate())
                return settle(Failed, ClientError::CannotWrite);
            total_ = 0;
        }
        resumeFrom_ = 0;
    } else {
        // Strong validators only: a weak one may not ask for a part.
        validator_ = fieldOf(block, "etag");
        if (validator_.starts_with("W/"))
            validator_.clear();
        if (validator_.empty())
            validator_ = fieldOf(block, "last-modified");
        file_->reportState(Started);
    }
    // A large picture is given time by its length: at least the floor rate is asked of it.
    const std::int64_t base = deadlineBaseMs.load() >= 0 ? deadlineBaseMs.load() : readTimeoutMs.load();
    auto deadline =
        std::chrono::milliseconds(base) + std::chrono::milliseconds(length.value_or(0) * 1000 / floorRate.load());
    deadline = std::min<std::chrono::milliseconds>(deadline, kLongestBody);
    deadlineTimer_.expires_after(deadline);
    deadlineTimer_.async_wait([self = shared_from_this()](boost::system::error_code error) {
        if (error || self->settled_ || !self->transfer_)
            return;
        self->pastDeadline_ = true;
        self->transfer_->cancel(); // its end comes as a time-out
    });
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
    deadlineTimer_.cancel();
    if (settled_)
        return;
    if (!end.accepted && retryLater(end))
        return;
    if (end.accepted && control_->isStopped())
        return settle(Stopped);
    if (pastDeadline_)
        return settle(Failed, boost::asio::error::timed_out);
    if (end.error && resumeLater(end))
        return;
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

// A picture cut short is asked for again from where it stopped; the bytes kept stay in
// the temporary file, and the answer (handleHead) says whether they are used.
bool DownloaderInstance::resumeLater(const TransferEnd& end)
{
    if (!end.accepted || total_ == 0 || resumes_ >= kMaxResumes || !isResumable(end.error) || control_->isStopped())
        return false;
    ++resumes_;
    resumeFrom_ = total_;
    slot_.release();
    boost::asio::post(*io_, [self = shared_from_this()] { self->waitForSlot(); });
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
