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

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "glimmet-hostile-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace hostile
