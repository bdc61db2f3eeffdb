#pragma once

#include <cstddef>
#include <cstdio>

namespace brevane::http {

// A byte sink for a transfer.
class Writer {
public:
    virtual ~Writer() = default;
    virtual bool isOpen() const = 0;
    // Appends `length` bytes; returns the number of complete items written (1 or 0).
    virtual std::size_t write(const char* data, std::size_t length) = 0;
    // Drops what was written, to write it again from the start.
    virtual bool truncate() = 0;
};

// The sink over a stdio file handle, which it owns (null when the file could not be opened).
class WriterFile : public Writer {
public:
    explicit WriterFile(std::FILE* file) : file_(file) {}
    ~WriterFile() override { close(); }
    WriterFile(const WriterFile&) = delete;
    WriterFile& operator=(const WriterFile&) = delete;

    bool isOpen() const override { return file_ != nullptr; }
    std::size_t write(const char* data, std::size_t length) override;
    // Flushes and closes; false when anything written did not reach the file. With
    // `sync` the bytes are on the disk first (fdatasync), as a file about to be named
    // as whole must be.
    bool close(bool sync = false);
    bool truncate() override;

private:
    std::FILE* file_;
};

} // namespace brevane::http
