// Pictures served by a content host: followed over TLS from a second loopback address;
// a Large link to an address of a kind the viewer may not reach skips its photo.
#include "load_test_support.h"

#include "core/load/load_status.h"
#include "core/site/names.h"
#include "testing/sample-site/test_authority.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace store = brevane::store;
namespace load = brevane::load;
using namespace loadtest;

namespace {

// Left running: detached load threads may still talk to them at exit.
sample_site::SampleSite& startSite(const std::string& address, const std::string& pictureBase)
{
    sample_site::Options options;
    options.users = {{"carla", 25}};
    options.address = address;
    options.tls = sample_site::trustedLoopbackIdentity();
    options.pictureBase = pictureBase;
    static auto* const kept = new std::vector<std::unique_ptr<sample_site::SampleSite>>;
    auto& site = *kept->emplace_back(std::make_unique<sample_site::SampleSite>(options));
    site.start();
    return site;
}

// The viewer chosen for one test, given back after it.
struct ChosenViewer {
    explicit ChosenViewer(const std::string& base) { brevane::site::setViewerBase(base); }
    ~ChosenViewer() { brevane::site::setViewerBase({}); }
};

TEST(ContentHosts, PicturesComeFromTheContentHost)
{
    auto& pictures = startSite("127.0.0.3", {});
    auto& viewer = startSite("127.0.0.1", pictures.base());
    ChosenViewer chosen(viewer.base());
    TempDir out;
    auto load = follow(store::createFolderHandle(out.path()), "carla");
    EXPECT_EQ(load->status, load::LoadOk);
    EXPECT_EQ(load->ids(), viewer.photoIds("carla"));
    ASSERT_TRUE(waitForLoads());
    for (const auto& id : viewer.photoIds("carla")) {
        EXPECT_EQ(readFile(out.path() / "carla" / (id + ".jpg")), pictures.largePictureBytes(id)) << id;
        EXPECT_EQ(readFile(out.path() / "carla" / ".thumb.glimmet" / (id + ".jpg")), pictures.thumbnailBytes(id));
    }
    for (const auto& request : viewer.requests())
        EXPECT_NE(request.path.rfind("/pic/", 0), 0u) << request.path;
}

TEST(ContentHosts, PhotosWhosePicturesAreOutOfReachAreSkipped)
{
    // 0.0.0.0 is no host a loopback viewer may send us to; nothing listens there either.
    auto& viewer = startSite("127.0.0.1", "https://0.0.0.0:9");
    ChosenViewer chosen(viewer.base());
    TempDir out;
    auto load = follow(store::createFolderHandle(out.path()), "carla");
    EXPECT_TRUE(load->photos.empty());
    ASSERT_TRUE(waitForLoads());
    EXPECT_FALSE(std::filesystem::exists(out.path() / "carla" / (viewer.photoIds("carla").front() + ".jpg")));
}

} // namespace
