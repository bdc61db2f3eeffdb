/*
 * Wraps an owned stdio handle as a transfer sink; close reports whether everything written reached
 * the file.
 */
#include "core/http/writer.h"

#include <unistd.h>

namespace brevane::http {

std::size_t WriterFile::write(const char* data, std::size_t length)
{
    if (!file_)
        return 0;
    // One item of `length` bytes, so the result is 1 or 0.
    return std::fwrite(data, length, 1, file_);
}

bool WriterFile::close(bool sync)
{
    if (!file_)
        return false;
    // The checks stop at the first failure, yet fclose always runs.
    const bool ok = std::fflush(file_) == 0 && std::ferror(file_) == 0 && (!sync || ::fdatasync(::fileno(file_)) == 0);
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok && closed;
}

bool WriterFile::truncate()
{
    // Flushing first keeps buffered bytes from landing after the truncation.
    return file_ && std::fflush(file_) == 0 && ::ftruncate(::fileno(file_), 0) == 0 &&
           std::fseek(file_, 0, SEEK_SET) == 0;
}

} // namespace brevane::http
