#pragma once

#include "core/http/async_reader.h"
#include "core/http/controller.h"
#include "core/http/download_service.h"
#include "core/runtime/transfer_slots.h"

#include <boost/asio/steady_timer.hpp>

#include <array>
#include <memory>

namespace brevane::http {

class DownloadFile;
class Writer;

// One transfer on the I/O service; owned by its pending completion handler.
class DownloaderInstance : public std::enable_shared_from_this<DownloaderInstance> {
public:
    static constexpr std::size_t kReadSize = 65535;

    DownloaderInstance(std::shared_ptr<boost::asio::io_context> io, Url url, std::shared_ptr<DownloadFile> file,
                       std::shared_ptr<Controller::Impl> control, AddressRule allowAddress = {});

    void start(); // waits for a slot of the host, then opens on the I/O thread

    // Time-outs of the open and of each read, for every transfer; tests shorten them.
    static void setTimeouts(std::chrono::milliseconds open, std::chrono::milliseconds read);
    // The size cap of every later transfer (kPictureLimit unless changed); tests lower it.
    static void setSizeLimit(std::uint64_t limit);

private:
    void waitForSlot();
    void open();
    bool retryLater(boost::system::error_code error);
    void handleOpen(boost::system::error_code error);
    void readNext();
    void handleRead(boost::system::error_code error, std::size_t count);
    void settle(DownloadState state, boost::system::error_code why = {});

    std::shared_ptr<boost::asio::io_context> io_;
    std::shared_ptr<AsyncReader> reader_;
    Url url_;
    AddressRule allowAddress_;
    Writer* writer_;
    std::shared_ptr<DownloadFile> file_; // its callbacks are the state and progress handlers
    std::uint64_t total_ = 0;
    std::shared_ptr<Controller::Impl> control_;
    SlotToken slot_;
    boost::asio::steady_timer retryTimer_;
    int retries_ = 0;
    std::array<char, 65536> buffer_;
};

} // namespace brevane::http
