#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace brevane::store {

// Whether a picture or thumbnail file is there to be used: a file holding at least one
// byte. An empty one is what a full disk or a crash can leave, and counts as missing,
// so the next update fetches it again.
bool isFilePresent(const std::filesystem::path& path);

// isFilePresent for the many files of a few folders, as a user's photos are: each folder
// is opened once and its files are looked up in it, instead of walking every full path.
class FilePresenceCheck {
public:
    FilePresenceCheck() = default;
    FilePresenceCheck(const FilePresenceCheck&) = delete;
    FilePresenceCheck& operator=(const FilePresenceCheck&) = delete;
    ~FilePresenceCheck();

    // `path` as the bytes of its name. With a `length` (the picture's as downloaded), a
    // shorter file is not whole and counts as missing too.
    bool isPresent(const std::string& path, std::uint64_t length = 0);

private:
    int folderOf(const std::string& folder);

    struct Folder {
        std::string path;
        int descriptor; // -1: it did not open
    };
    std::vector<Folder> folders_;
};

// Whether a file is there, from one listing of its folder: for the many files of a few
// folders, as a user's photos are, a listing costs a fraction of a look at each file. A
// listing tells no sizes, so an empty file counts as listed; isFilePresent tells it apart.
class FolderListings {
public:
    // `path` as the bytes of its name. A link to a file counts, as a look at it would.
    bool isListed(const std::string& path);

private:
    const std::vector<std::string>& namesIn(const std::string& folder);

    struct Listing {
        std::string folder;
        std::vector<std::string> names; // sorted
    };
    std::vector<Listing> listings_;
};

// What a killed process of ours left goes in two parts. The store's temporary files at
// the top of the output folder go when its lock's holder reads the store (loadStore);
// returns how many were removed. Only plain files of those names are removed, only there;
// links are never followed.
int removeStoreLeftovers(const std::filesystem::path& outputFolder);

// The ".part" files in one user's folder and its thumbnail folder go once a run, for the
// folder's lock holder: the first load of the user removes them before it writes there,
// later ones wait until that is over. So a start lists no user folder before it shows.
struct FolderHandle;
void removeUserFolderLeftoversOnce(FolderHandle& handle, const std::string& name);

} // namespace brevane::store
