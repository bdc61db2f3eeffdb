/*
 * Tests the ordering that newerThan puts on photo ids, and the link between User::Impl,
 * Photo::Impl and the Photo wrapper. The link is made when addPhoto hands back the wrapper. The
 * tests also check that a thumbnail written to a file in a temporary folder reads back byte for
 * byte, and that failed writes and reads leave the in-memory data unchanged.
 */
#include "core/site/photo_desc.h"
#include "core/common/utf8.h"
#include "core/store/user.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace brevane::store;
using namespace brevane::site;

namespace {

PhotoDesc withId(std::string id)
{
    PhotoDesc desc;
    desc.id = std::move(id);
    return desc;
}

// Only the digits before the underscore count. A longer first piece is newer; equal lengths
// compare bytewise, so "200_5" beats "199_9". Ids without exactly one underscore, including the
// empty id, are malformed and newer than any well-formed id, and no order holds among them. "1_"
// beats "0_9" because an empty second piece is still well formed.
TEST(NewerThan, OrdersByFirstPieceLengthThenBytes)
{
    struct Case {
        const char* a;
        const char* b;
        bool aNewer;
    };
    const Case cases[] = {
        {"10_1", "9_1", true}, // length decides before bytes
        {"9_1", "10_1", false},    {"200_5", "199_9", true},
        {"199_9", "200_5", false}, {"5_1", "5_2", false},   // equal first pieces: no order either way
        {"5_2", "5_1", false},     {"123", "1_1", true},    // no underscore: malformed, first
        {"1_2_3", "1_1", true},                             // two underscores: malformed, first
        {"", "1_1", true},                                  // empty: malformed
        {"1_1", "123", false},     {"123", "1_2_3", false}, // malformed among themselves: no order
        {"1_2_3", "123", false},   {"_1", "9_1", false},    // empty first piece is shorter
        {"1_", "0_9", true},                                // empty second piece still well formed
    };
    for (const auto& c : cases)
        EXPECT_EQ(newerThan(withId(c.a), withId(c.b)), c.aNewer) << c.a << " vs " << c.b;
}

TEST(NewerThan, SortsNewestFirstWithMalformedAhead)
{
    std::vector<PhotoDesc> photos = {withId("9_1"), withId("10_2"), withId("x"), withId("100_3"), withId("11_4")};
    // Ranks "x" ahead as malformed, then orders the rest by first-piece length and bytes: 100_3,
    // 11_4, 10_2, 9_1. stable_sort keeps equal ids in their input order.
    std::stable_sort(photos.begin(), photos.end(), newerThan);
    std::vector<std::string> ids;
    for (const auto& p : photos)
        ids.push_back(p.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"x", "100_3", "11_4", "10_2", "9_1"}));
}

struct Records : ::testing::Test {
    std::shared_ptr<User::Impl> user = std::make_shared<User::Impl>("anna", "http://v/n/anna/");
    TempFolder folder;

    std::shared_ptr<Photo::Impl> photoImpl(const std::string& id, std::shared_ptr<Bytes> thumb = nullptr)
    {
        PhotoDesc desc = withId(id);
        desc.title_utf8 = "Café";
        desc.originalUrl = "http://img/" + id;
        // Both files are named from the id inside the test's temporary folder. The caption and the
        // original URL are set so that the wrapper's accessors have values to show.
        return std::make_shared<Photo::Impl>(desc, std::move(thumb), folder.path() / (id + "_t.jpg"),
                                             folder.path() / (id + ".jpg"));
    }
};

TEST_F(Records, AddPhotoLinksWrapperAndRecordsId)
{
    auto impl = photoImpl("5_1");
    // addPhoto returns the Photo wrapper and links both ways: photo->record() gives back the Impl,
    // and impl->wrapper() gives back the Photo.
    auto photo = user->addPhoto(impl);
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->record(), impl);
    EXPECT_EQ(impl->wrapper(), photo);
    EXPECT_TRUE(user->hasPhoto("5_1"));
    EXPECT_EQ(user->photoRecords(), (std::vector<std::shared_ptr<Photo::Impl>>{impl}));
    EXPECT_EQ(user->photoList(), (std::vector<std::shared_ptr<Photo>>{photo}));
    EXPECT_EQ(photo->title(), "Café");
    EXPECT_EQ(photo->originalUrl(), "http://img/5_1");
    EXPECT_EQ(photo->localFile(), L"") << "not downloaded yet";
    // localFile stays empty until the record is marked downloaded, and then reports the record's
    // file.
    impl->setDownloaded(true);
    EXPECT_EQ(photo->localFile(), impl->file());
}

TEST_F(Records, ThumbnailWriteAndRead)
{
    // 200000 bytes with the pattern i * 7 taken modulo 256, so a block written out of order or
    // dropped would change the bytes read back.
    auto bytes = std::make_shared<Bytes>(200000);
    for (std::size_t i = 0; i < bytes->size(); ++i)
        (*bytes)[i] = static_cast<unsigned char>(i * 7);
    auto impl = photoImpl("1_1", bytes);
    ASSERT_TRUE(impl->writeThumbnail());
    // Drops the in-memory copy so that readThumbnail must fill it from the file.
    impl->dropThumbnailData();
    impl->readThumbnail();
    ASSERT_TRUE(impl->thumbnailData());
    EXPECT_EQ(*impl->thumbnailData(), *bytes) << "more than one 65535-byte block";

    EXPECT_FALSE(photoImpl("2_1")->writeThumbnail()) << "no data";
    EXPECT_FALSE(photoImpl("3_1", std::make_shared<Bytes>())->writeThumbnail()) << "empty data";
    auto unopenable =
        std::make_shared<Photo::Impl>(withId("4_1"), bytes, folder.path() / "missing-folder" / "x.jpg", std::string());
    EXPECT_FALSE(unopenable->writeThumbnail());
    unopenable->readThumbnail();
    EXPECT_EQ(unopenable->thumbnailData(), bytes) << "a file that does not open leaves the data alone";
}

} // namespace
