/*
 * Supplies the default download service, which uses the runtime's I/O context, and two entry
 * points that start a download into an open folder or to a path. The path form opens the path's
 * parent folder, or the current folder for a bare name, and passes on the file name. Each returns
 * the transfer's Controller, or no controller and BadAddress when the URL does not parse.
 */
#include "core/http/download_service.h"

#include "core/http/download_file.h"
#include "core/http/errors.h"
#include "core/runtime/runtime.h"

namespace brevane::http {

std::shared_ptr<boost::asio::io_context> DownloadServiceDefault::ioService()
{
    return runtime::Runtime::get().io();
}

std::shared_ptr<DownloadService> createDownloadService()
{
    return std::make_shared<DownloadServiceDefault>();
}

DownloadStart startDownload(const std::shared_ptr<DownloadService>& service, const std::string& url,
                            std::shared_ptr<const common::FolderDescriptor> folder, const std::string& name,
                            DownloadCallbacks callbacks, AddressRule allowAddress)
{
    // Parse first: a refused address leaves no file behind.
    const auto parsed = Url::tryParse(url);
    if (!parsed)
        return {nullptr, ClientError::BadAddress};
    auto file = std::make_shared<DownloadFile>(std::move(folder), name);
    return {file->start(service, *parsed, std::move(callbacks), std::move(allowAddress)), {}};
}

DownloadStart startDownload(const std::shared_ptr<DownloadService>& service, const std::string& url,
                            const std::filesystem::path& path, DownloadCallbacks callbacks, AddressRule allowAddress)
{
    // Example: "a/b.png" opens folder "a" with the name "b.png", while "b.png" opens "." with the
    // same name.
    auto folder = std::make_shared<common::FolderDescriptor>(
        common::FolderDescriptor::open(path.has_parent_path() ? path.parent_path() : "."));
    return startDownload(service, url, std::move(folder), path.filename().string(), std::move(callbacks),
                         std::move(allowAddress));
}

} // namespace brevane::http
