#include "core/http/writer.h"

namespace brevane::http {

std::size_t WriterFile::write(const char* data, std::size_t length)
{
    if (!file_)
        return 0;
    return std::fwrite(data, length, 1, file_);
}

bool WriterFile::close()
{
    if (!file_)
        return false;
    const bool ok = std::fflush(file_) == 0 && std::ferror(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok && closed;
}

} // namespace brevane::http
