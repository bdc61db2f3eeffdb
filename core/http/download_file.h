#pragma once

#include "core/common/folder_descriptor.h"
#include "core/http/download_service.h"
#include "core/http/url.h"
#include "core/http/writer.h"

#include <filesystem>
#include <memory>
#include <string>

namespace brevane::http {

// The destination of one transfer: the file `name` in an open folder. The bytes go to a
// temporary file of its own in that folder (createTemporaryFile); commit() flushes it to
// the disk and renames it to the destination, and a transfer that ends otherwise leaves
// no file behind. Every name is taken in the folder as opened, never through a link.
class DownloadFile : public std::enable_shared_from_this<DownloadFile> {
public:
    DownloadFile(std::shared_ptr<const common::FolderDescriptor> folder, std::string name);
    ~DownloadFile();
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    std::shared_ptr<Controller> start(const std::shared_ptr<DownloadService>& service, const Url& url,
                                      DownloadCallbacks callbacks, AddressRule allowAddress);

    Writer& writer() { return writer_; }
    bool commit();  // flush, close and rename into place; false when the file is not whole
    void discard(); // close and remove the temporary file

    void reportState(DownloadState state) const;
    void reportFailure(const boost::system::error_code& error) const;
    void reportProgress(std::uint64_t total) const;

private:
    std::shared_ptr<const common::FolderDescriptor> folder_;
    std::string name_;
    std::string temporary_;
    WriterFile writer_;
    std::function<void(DownloadState)> stateChanged_;
    std::function<void(std::uint64_t)> progress_;
    std::function<void(const boost::system::error_code&)> failed_;
    bool settled_ = false;
};

} // namespace brevane::http
