/*
 * Shortens both page and download time-outs to kTimeout, and writes a file's bytes.
 */
#include "hostile_support.h"

#include "core/http/downloader_instance.h"
#include "core/http/fetch_page.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace hostile {

void shortenTimeouts()
{
    brevane::http::setPageTimeouts(kTimeout, kTimeout);
    brevane::http::DownloaderInstance::setTimeouts(kTimeout, kTimeout);
}

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace hostile
