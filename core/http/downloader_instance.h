#pragma once

#include "core/http/controller.h"
#include "core/http/download_service.h"
#include "core/http/transfer.h"
#include "core/http/url.h"
#include "core/runtime/transfer_slots.h"

#include <boost/asio/steady_timer.hpp>

#include <memory>
#include <optional>
#include <string>

namespace brevane::http {

class DownloadFile;
class Writer;

// One transfer: its bytes arrive on the HTTP engine and are written, reported and settled
// on the I/O service, in the order they came; owned by its pending handlers.
class DownloaderInstance : public std::enable_shared_from_this<DownloaderInstance> {
public:
    DownloaderInstance(std::shared_ptr<boost::asio::io_context> io, Url url, std::shared_ptr<DownloadFile> file,
                       std::shared_ptr<Controller::Impl> control, AddressRule allowAddress = {});

    void start(); // waits for a slot of the host, then opens on the I/O thread

    // Time-outs of the open and of each read, for every transfer; tests shorten them.
    static void setTimeouts(std::chrono::milliseconds open, std::chrono::milliseconds read);
    // The size cap of every later transfer (kPictureLimit unless changed); tests lower it.
    static void setSizeLimit(std::uint64_t limit);
    // The whole body's deadline: `base` (the read time-out unless set) and a second for each
    // `floorRate` bytes it announced, at most kLongestBody. Tests shorten it.
    static void setBodyDeadline(std::chrono::milliseconds base, std::uint64_t floorRate);

private:
    void waitForSlot();
    void open();
    bool retryLater(const TransferEnd& end);
    void handleHead(const std::string& block, std::optional<std::uint64_t> length);
    bool resumeLater(const TransferEnd& end);
    void handleBytes(const std::string& bytes);
    void handleEnd(const TransferEnd& end);
    void settle(DownloadState state, boost::system::error_code why = {});

    std::shared_ptr<boost::asio::io_context> io_;
    std::shared_ptr<Transfer> transfer_;
    Url url_;
    AddressRule allowAddress_;
    Writer* writer_;
    std::shared_ptr<DownloadFile> file_; // its callbacks are the state and progress handlers
    std::uint64_t total_ = 0;
    std::shared_ptr<Controller::Impl> control_;
    runtime::SlotToken slot_;
    boost::asio::steady_timer retryTimer_;
    boost::asio::steady_timer deadlineTimer_;
    int retries_ = 0;
    int resumes_ = 0;
    std::uint64_t resumeFrom_ = 0; // bytes kept from before, asked for no more
    std::string validator_;        // the first answer's ETag or Last-Modified, for If-Range
    bool pastDeadline_ = false;
    bool settled_ = false;
};

} // namespace brevane::http
