// Writes an output folder as the program leaves it after following <users> users of
// <photos> photos each: a picture and a thumbnail file per photo, and the store.
// Usage: glimmet-bench-store <folder> <users> <photos>
#include "bench/support/bench_photo.h"
#include "core/store/folder_handle.h"
#include "core/common/utf8.h"
#include "testing/sample-site/jpeg_maker.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace brevane::store;

namespace {

// A few different pictures are enough; the decoder does the same work for each.
constexpr int variants = 16;

bool writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <folder> <users> <photos per user>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const int users = std::atoi(argv[2]);
    const int photos = std::atoi(argv[3]);
    std::filesystem::create_directories(folder);

    // Sizes as the site serves them: 150x150 thumbnails of about 4 KiB. Start-up only
    // checks that a picture exists, so pictures are kept small to spare the disk.
    std::vector<std::string> thumbnails;
    std::vector<std::string> pictures;
    for (int i = 0; i < variants; ++i) {
        thumbnails.push_back(sample_site::makeJpeg(150, 150, 100 + i, 4 * 1024, "thumbnail"));
        pictures.push_back(sample_site::makeJpeg(640, 640, 200 + i, 0, "large"));
    }

    auto handle = createFolderHandle(folder);
    for (int u = 0; u < users; ++u) {
        const std::string name = "user_" + std::to_string(u);
        auto impl = std::make_shared<User::Impl>(name, "http://127.0.0.1:9/" + name + "/");
        handle->users()->append(impl);
        const auto userFolder = folder / name;
        std::filesystem::create_directories(userFolder / ".thumb.glimmet");
        for (int p = 0; p < photos; ++p) {
            const brevane::site::PhotoDesc d = benchPhoto(name, u, p, "http://127.0.0.1:9", "http://127.0.0.1:9/pic/");
            const auto thumbnail = userFolder / ".thumb.glimmet" / (d.id + ".jpg");
            const auto picture = userFolder / (d.id + ".jpg");
            if (!writeFile(thumbnail, thumbnails[p % variants]) || !writeFile(picture, pictures[p % variants])) {
                std::fprintf(stderr, "cannot write into %s\n", userFolder.c_str());
                return 1;
            }
            impl->addPhoto(std::make_shared<Photo::Impl>(d, nullptr, thumbnail.native(), picture.native()));
        }
        if (photos > 0)
            impl->setNewestComplete(std::to_string(1400000000) + "_" + std::to_string(u * 100000));
    }
    if (!saveStore(*handle)) {
        std::fprintf(stderr, "the store was not written\n");
        return 1;
    }
    std::printf("%d users x %d photos in %s\n", users, photos, folder.c_str());
    return 0;
}
