#pragma once

#include "core/common/folder_descriptor.h"
#include "core/http/controller.h"
#include "core/http/request.h"

#include <boost/asio/io_context.hpp>
#include <boost/system/error_code.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace brevane::http {

enum DownloadState {
    Stopped = 1,  // a read completed after a stop was requested
    Finished = 2, // the whole body is in the destination file
    Started = 3,  // the request was sent and the response accepted (200 after redirects)
    Failed = 5,   // the open, a read or the file failed, or the body was cut short
};

// Both members may be empty. They run on the shared I/O thread and must not block it.
struct DownloadCallbacks {
    std::function<void(DownloadState)> stateChanged;
    std::function<void(std::uint64_t)> progress; // body bytes received so far
    // Why a transfer failed, just before Failed is reported (see failureReason).
    std::function<void(const boost::system::error_code&)> failed;
};

// Most bytes one transfer writes: a longer body (announced or not) fails, its file removed.
inline constexpr std::uint64_t kPictureLimit = 128u << 20;

class DownloadService {
public:
    virtual ~DownloadService() = default;
    virtual std::shared_ptr<boost::asio::io_context> ioService() = 0;
};

// Runs transfers on the runtime's I/O thread.
class DownloadServiceDefault : public DownloadService {
public:
    std::shared_ptr<boost::asio::io_context> ioService() override;
};

std::shared_ptr<DownloadService> createDownloadService();

// A started transfer's stop handle, or why none was started.
struct DownloadStart {
    std::shared_ptr<Controller> controller; // null when refused
    boost::system::error_code error;

    explicit operator bool() const { return !error; }
};

// Streams `url` into `path` without blocking the caller; returns at once.
// Reports, on the I/O thread: Failed alone; or Started, progress calls with growing
// totals, then one of Finished, Stopped or Failed. The body goes to a temporary file
// beside `path`, renamed to `path` just before Finished is reported and removed
// otherwise, so a file under its final name is always whole. At most six requests run
// at once to one host, page fetches included; the others wait in order. A 429
// or 503 answer is asked again after its Retry-After, at most three times. Open and each read time out after 300 s.
// Releasing the returned Controller does not stop the transfer; stop() does.
// An unparsable address is refused with ClientError::BadAddress: nothing is started,
// no file made and no callback called.
// `allowAddress`, when set, is asked about each address before it is connected to, on
// every redirect too; a host with none allowed fails with RefusedHost.
// The path's bytes are used as they are, never converted through the process locale.
DownloadStart startDownload(const std::shared_ptr<DownloadService>& service, const std::string& url,
                            const std::filesystem::path& path, DownloadCallbacks callbacks,
                            AddressRule allowAddress = {});
// The same into the file `name` of an open folder: the temporary file is made, and
// renamed to `name`, in that folder as it was opened, whatever its path now leads to.
DownloadStart startDownload(const std::shared_ptr<DownloadService>& service, const std::string& url,
                            std::shared_ptr<const common::FolderDescriptor> folder, const std::string& name,
                            DownloadCallbacks callbacks, AddressRule allowAddress = {});

} // namespace brevane::http
