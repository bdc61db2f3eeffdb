#include "core/http/download_service.h"

#include "core/runtime/io_service_provider.h"
#include "core/http/download_file.h"

namespace brevane::http {

std::shared_ptr<boost::asio::io_context> DownloadServiceDefault::ioService()
{
    return runtime::io_service_provider::get().service();
}

std::shared_ptr<DownloadService> createDownloadService()
{
    return std::make_shared<DownloadServiceDefault>();
}

std::string wideToUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t wide : text) {
        auto c = static_cast<std::uint32_t>(wide);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::shared_ptr<Controller> startDownload(const std::shared_ptr<DownloadService>& service, const std::string& url,
                                          const std::wstring& path, DownloadCallbacks callbacks,
                                          AddressRule allowAddress)
{
    // Not std::filesystem::path(path): that converts through the process locale.
    return startDownload(service, url, std::filesystem::path(wideToUtf8(path)), std::move(callbacks),
                         std::move(allowAddress));
}

std::shared_ptr<Controller> startDownload(const std::shared_ptr<DownloadService>& service, const std::string& url,
                                          const std::filesystem::path& path, DownloadCallbacks callbacks,
                                          AddressRule allowAddress)
{
    // Parse first: a refused address leaves no file behind.
    const Url parsed = Url::parse(url);
    auto file = std::make_shared<DownloadFile>(path);
    return file->start(service, parsed, std::move(callbacks), std::move(allowAddress));
}

} // namespace brevane::http
