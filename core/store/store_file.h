#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace brevane::store {

enum class ReadResult { Read, Missing, Failed };

// Follows the file's name in the names of replaceFile's temporary files.
inline constexpr std::string_view temporaryMark = ".tmp-";

// A whole file's bytes.
struct FileBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;

    std::string_view view() const { return {data.get(), size}; }
    // Gives the memory of the pages wholly within the first `bytes` back to the system:
    // a reader done with them need not hold a large file and what it made of it at once.
    // Those bytes read as zeros afterwards.
    void release(std::size_t bytes);
};

// Gives `advice` (madvise) for the pages that lie wholly within the buffer: a reader done
// with part of a large file gives its memory back with MADV_DONTNEED.
void adviseWholePages(const char* buffer, std::size_t size, int advice);

// Writes all of `text` at the descriptor's position, going on after interruptions.
// False with errno set.
bool writeAll(int fd, std::string_view text);

// Flushes the folder's entries (a new or renamed file in it) to the disk.
void syncFolder(const std::filesystem::path& folder);

// Reads a whole file. Missing: it does not exist; Failed: it exists but could not be
// opened or read to its end (errno says why; ELOOP for a link when links are not followed).
enum class Links { Follow, Refuse };
ReadResult readWholeFile(const std::filesystem::path& path, FileBytes& content, Links links = Links::Follow);

// A name for a temporary file beside `path`, unique within this process:
// name + temporaryMark + process and counter.
std::filesystem::path temporaryPathBeside(const std::filesystem::path& path);

// Replaces the file with the text so that it holds either its old or its new
// content, whatever happens: a temporary file in the same folder (name +
// temporaryMark + process and counter) is written, flushed to disk and renamed over
// it. On false errno says why.
bool replaceFile(const std::filesystem::path& path, const std::string& text);

// Keeps a store that could not be read under a free name beside it
// (name + ending, then "-2", "-3", ...). With content, that content is
// written there unless an earlier kept copy holds the same bytes; without, the
// file itself (a link itself, not what it names) is renamed there. Returns the name it
// is kept under; empty when nothing could be kept.
inline constexpr std::string_view unreadableEnding = ".unreadable";
std::filesystem::path keepAside(const std::filesystem::path& path, std::optional<std::string_view> content,
                                std::string_view ending = unreadableEnding);

} // namespace brevane::store
