#pragma once

#include <filesystem>
#include <string>

namespace brevane::common {

// An open folder that files are made, renamed and removed in by name (openat, renameat,
// unlinkat): a link swapped in for the folder's path after it was opened changes
// nothing of where those go. Not valid when the folder did not open.
class FolderDescriptor {
public:
    FolderDescriptor() = default;
    ~FolderDescriptor();
    FolderDescriptor(FolderDescriptor&& other) noexcept;
    FolderDescriptor& operator=(FolderDescriptor&& other) noexcept;
    FolderDescriptor(const FolderDescriptor&) = delete;
    FolderDescriptor& operator=(const FolderDescriptor&) = delete;

    // The folder at `path`; a link there is followed: an output folder may be one.
    static FolderDescriptor open(const std::filesystem::path& path);
    // The folder `name` inside this one, made when missing; never a link.
    FolderDescriptor child(const std::string& name) const;

    bool valid() const { return fd_ >= 0; }
    int fd() const { return fd_; }

private:
    explicit FolderDescriptor(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// Renames `from` to `to`, both in `folder`; a link at `to` is replaced, never followed.
bool renameIn(const FolderDescriptor& folder, const std::string& from, const std::string& to);
// Removes the file `name` in `folder` (a link itself, not what it points to).
bool removeIn(const FolderDescriptor& folder, const std::string& name);

} // namespace brevane::common
