/*
 * Tests the folder store: loadStore and saveStore read and write a boost_serialization XML archive
 * named .glimmet.xml inside a FolderHandle's folder. Each test gets a fresh TempFolder whose leaf
 * holds a space and Cyrillic letters, a handle on it and the store's path. reread builds a second
 * handle on the same folder and loads into it, so a check sees only what reached the file. A
 * global environment forces the C locale before any test runs, so non-ASCII names must survive
 * without locale conversion. The checks cover the archive's text layout, byte-stable saves,
 * replacement by a new file, additions made during a save and a hand-written fixture.
 */
#include "store_helpers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <regex>
#include <sys/stat.h>
#include <thread>

using namespace store_helpers;
using brevane::site::PhotoDesc;

namespace {

// The store must not depend on the process locale: run as under cron or CI.
class PlainLocale : public ::testing::Environment {
public:
    // SetUp runs once before every test. setenv with overwrite 1 replaces any inherited value, and
    // setlocale with "" then reads those variables, so the process locale is C whatever the
    // calling shell had.
    void SetUp() override
    {
        setenv("LC_ALL", "C", 1);
        setenv("LANG", "C", 1);
        std::setlocale(LC_ALL, "");
    }
};
// Registering at namespace scope runs the call during static initialisation, before the tests
// start. gtest takes ownership of the environment and deletes it.
const auto* const plainLocale = ::testing::AddGlobalTestEnvironment(new PlainLocale);

// Members are initialised in declaration order. folder exists before handle is made from its path,
// and storeFile names the store inside that same folder.
struct Store : ::testing::Test {
    // The leaf mixes a space and Cyrillic letters, so every path the store writes or derives
    // passes through non-ASCII bytes.
    TempFolder folder{"Glimmet пётр"};
    std::shared_ptr<FolderHandle> handle = createFolderHandle(folder.path());
    std::filesystem::path storeFile = folder.path() / ".glimmet.xml";

    // A second handle loads from the file, so assertions see what was saved rather than what is in
    // memory. A failed load is recorded as a non-fatal failure, and the unfilled handle is still
    // returned.
    std::shared_ptr<FolderHandle> reread()
    {
        auto fresh = createFolderHandle(handle->folder());
        EXPECT_TRUE(loadStore(*fresh));
        return fresh;
    }
};

// loadStore returns false both when no file exists and when it is empty. In both cases users()
// still yields the same object as before, with its content untouched.
TEST_F(Store, MissingOrEmptyStoreKeepsTheList)
{
    addUser(*handle, "kept", {});
    const auto list = handle->users();
    EXPECT_FALSE(loadStore(*handle));
    writeFile(storeFile, "");
    EXPECT_FALSE(loadStore(*handle));
    EXPECT_EQ(handle->users(), list);
    EXPECT_EQ(titles(*handle->users()), std::vector<std::string>{"kept"});
    // A null handle pointer is answered with false as well.
    EXPECT_FALSE(loadStore(std::shared_ptr<FolderHandle>()));
}

TEST_F(Store, NonAsciiRoundTripUnderPlainLocale)
{
    // The test needs mbstowcs to reject the Cyrillic bytes. That holds only when the locale cannot
    // decode UTF-8, so a failure here means the environment did not take effect.
    ASSERT_EQ(std::mbstowcs(nullptr, "пётр", 0), static_cast<std::size_t>(-1)) << "the locale must be plain C";
    auto anna = addUser(*handle, "пётр", {});
    PhotoDesc desc = describe("5_1", "пётр");
    // The title packs XML specials, both quote kinds and the control bytes 0x01 and 0x7f. They
    // must be escaped on writing and come back byte for byte.
    desc.title_utf8 = "Été à Paris <&> \"ёлка\" 'x' \x01\x7f";
    // Leading and trailing blanks, CR LF and a tab must survive, so the archive may not trim or
    // normalise whitespace in text.
    desc.filter = "  spaced\r\n\ttext  ";
    // The file path given here ends in "5_1 été.jpg", and the thumbnail path is "пётр-5_1-t.jpg"
    // in the folder itself. Neither is what comes back after the load.
    anna->addPhoto(std::make_shared<Photo::Impl>(desc, nullptr, (folder.path() / "пётр-5_1-t.jpg").native(),
                                                 (folder.path() / "пётр" / "5_1 été.jpg").native()));
    ASSERT_TRUE(saveStore(*handle));

    const auto back = reread();
    ASSERT_EQ(titles(*back->users()), std::vector<std::string>{"пётр"});
    const auto user = back->users()->records()[0];
    // The address read back keeps the name as raw UTF-8, not percent-encoded.
    EXPECT_EQ(user->listAddress(), "http://v/n/пётр/");
    const auto& photo = *user->photoRecords()[0];
    EXPECT_EQ(photo.desc().title_utf8(), desc.title_utf8);
    EXPECT_EQ(photo.desc().filter(), desc.filter);
    // Read back, the files are where the folder, the name and the id put them.
    EXPECT_EQ(photo.filePath(), (folder.path() / "пётр" / "5_1.jpg").native());
    // Thumbnails are looked for in a hidden .thumb.glimmet folder beside the user's pictures, with
    // the same id-based file name.
    EXPECT_EQ(photo.thumbnailPath(), (folder.path() / "пётр" / ".thumb.glimmet" / "5_1.jpg").native());
    EXPECT_EQ(back->users()->snapshot()[0]->name(), "пётр");
    // The text in the file is plain UTF-8.
    EXPECT_NE(readFile(storeFile).find("<file>" + folder.path().string() + "/пётр/5_1 été.jpg</file>"),
              std::string::npos);
}

// Pins the archive as text: the header, the class ids, tracking levels and versions, and the order
// of element names.
TEST_F(Store, WritesTheArchiveLayout)
{
    addUser(*handle, "anna", {"2_1", "1_1"});
    addUser(*handle, "bob", {"3_1"});
    ASSERT_TRUE(saveStore(*handle));
    const std::string text = readFile(storeFile);

    // rfind from position 0 can only match at the start, so this checks that the file begins with
    // the header. The archive version after it is left open.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                         "<!DOCTYPE boost_serialization>\n"
                         "<boost_serialization signature=\"serialization::archive\" version=\"",
                         0),
              0u);
    // anna is object _0 with class 3 and version 2. Her photos, class 6 with version 1, take _1
    // and _2. bob is therefore the next tracked object, _3, and because class 3 was already
    // described he is written in short form with class_id_reference="3".
    for (const char* piece :
         {"<Users class_id=\"0\" tracking_level=\"0\" version=\"0\">",
          "<px class_id=\"3\" tracking_level=\"1\" version=\"2\" object_id=\"_0\">",
          "<px class_id=\"6\" tracking_level=\"1\" version=\"1\" object_id=\"_1\">",
          "<desc class_id=\"7\" tracking_level=\"0\" version=\"1\">", "<px class_id_reference=\"3\" object_id=\"_3\">"})
        EXPECT_NE(text.find(piece), std::string::npos) << piece;

    // Element names in document order, once per distinct level of the tree.
    std::vector<std::string> names;
    // Captures the name after "<" when a space or ">" follows it. Closing tags, the <?xml line and
    // <!DOCTYPE start with a character outside the class and are skipped.
    const std::regex tag("<([A-Za-z_0-9]+)[ >]");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tag); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    // This is the prefix up to the first photo's last field. The outer Users wraps an inner Users
    // list (count, item_version, item), each item holds px with ParsedUrl, Title and a Photos list
    // of the same shape, and each photo has desc fields, then thumbnail and file.
    const std::vector<std::string> firstUser = {"boost_serialization",
                                                "Users",
                                                "Users",
                                                "count",
                                                "item_version",
                                                "item",
                                                "px",
                                                "ParsedUrl",
                                                "Title",
                                                "Photos",
                                                "count",
                                                "item_version",
                                                "item",
                                                "px",
                                                "desc",
                                                "id",
                                                "userName",
                                                "filter",
                                                "webUrl",
                                                "originalUrl",
                                                "smallPicUrl",
                                                "mediumPicUrl",
                                                "bigPicUrl",
                                                "title_utf8",
                                                "thumbnail",
                                                "file"};
    // Asserting first keeps the iterator arithmetic below from running past names.end().
    ASSERT_GE(names.size(), firstUser.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + firstUser.size()), firstUser);
    // The downloaded flag has no element in the file at all.
    EXPECT_EQ(text.find("downloaded"), std::string::npos);
}

// Two saves of an unchanged handle, and a load followed by a save, must give identical bytes. The
// archive's content may depend only on the data.
TEST_F(Store, SavingTwiceGivesTheSameBytes)
{
    addUser(*handle, "anna", {"2_1", "1_1"});
    ASSERT_TRUE(saveStore(*handle));
    const std::string first = readFile(storeFile);
    ASSERT_TRUE(saveStore(*handle));
    EXPECT_EQ(readFile(storeFile), first);
    // And a read followed by a save changes nothing either.
    auto back = reread();
    ASSERT_TRUE(saveStore(*back));
    EXPECT_EQ(readFile(storeFile), first);
}

// Records are saved as 9_1, 100_3, x, 10_2. photoList orders them as x, 100_3, 10_2, 9_1: the id
// that is not numeric first, then descending by the number before the underscore (100 > 10 > 9).
// This is not string order, where 9_1 would lead.
TEST_F(Store, ReadRestoresWrappersOrderFlagsAndThumbnailPaths)
{
    addUser(*handle, "anna", {"9_1", "100_3", "x", "10_2"}, true);
    ASSERT_TRUE(saveStore(*handle));
    // One thumbnail is deleted after the save, so the load must cope with a thumbnail file that is
    // gone.
    std::filesystem::remove(PhotoPlaces(folder.path(), "anna").thumbnailFile("10_2"));

    const auto back = reread();
    const auto& users = *back->users();
    expectLinked(users);
    const auto anna = users.records()[0];
    EXPECT_EQ(ids(anna->photoRecords()), (std::vector<std::string>{"9_1", "100_3", "x", "10_2"}));
    EXPECT_EQ(ids(anna->photoList()), (std::vector<std::string>{"x", "100_3", "10_2", "9_1"}));
    for (const auto& photo : anna->photoList()) {
        // Every loaded photo reports downloaded, even though no flag was written, and its
        // localFile is the record's file.
        EXPECT_TRUE(photo->record()->downloaded());
        EXPECT_EQ(photo->localFile(), photo->record()->file());
        EXPECT_EQ(photo->record()->desc().bigPicUrl(),
                  "http://img/" + std::string(photo->record()->desc().id()) + "_l.jpg");
        // Thumbnails stay on disk until the view asks: the record knows only where.
        EXPECT_FALSE(photo->thumbnail());
        const std::filesystem::path thumbnail = photo->thumbnailFile();
        EXPECT_EQ(thumbnail,
                  PhotoPlaces(folder.path(), "anna").thumbnailFile(std::string(photo->record()->desc().id())));
        // Only 10_2's thumbnail was removed above, so exactly three of the four must exist.
        EXPECT_EQ(std::filesystem::exists(thumbnail), photo->record()->desc().id() != "10_2");
    }
    // Written again, the file order of the records is kept.
    ASSERT_TRUE(saveStore(*back));
    // The comparison is against anna from the first handle, so the record order survives two saves
    // and two loads.
    EXPECT_EQ(ids(reread()->users()->records()[0]->photoRecords()), ids(anna->photoRecords()));
}

// Two users share the name twin. Removing through the first one's wrapper deletes only that
// record, and the second twin stays the same object, now at index 1.
TEST_F(Store, RemoveUserErasesOnlyTheFirstOfTheName)
{
    addUser(*handle, "twin", {"1_1"});
    addUser(*handle, "other", {});
    auto second = addUser(*handle, "twin", {"2_1"});
    const auto wrapper = handle->users()->snapshot()[0];
    removeUser(handle, wrapper);
    EXPECT_EQ(titles(*handle->users()), (std::vector<std::string>{"other", "twin"}));
    EXPECT_EQ(handle->users()->records()[1], second);
    EXPECT_EQ(wrapper->name(), "twin") << "a removed user's wrapper stays usable";
    EXPECT_EQ(titles(*reread()->users()), (std::vector<std::string>{"other", "twin"})) << "and it was saved";

    // A null handle or a null wrapper makes removeUser do nothing: both records remain.
    removeUser(nullptr, wrapper);
    removeUser(handle, nullptr);
    EXPECT_EQ(handle->users()->records().size(), 2u);
}

// Checks that a save replaces the store file instead of writing into the old one.
TEST_F(Store, SaveReplacesTheFileInsteadOfRewritingIt)
{
    addUser(*handle, "anna", {"1_1"});
    ASSERT_TRUE(saveStore(*handle));
    const std::string before = readFile(storeFile);
    // A second name for the old file: an in-place rewrite would change it too.
    const auto witness = folder.path() / "witness";
    // The hard link holds on to the old file. A save that put a new file at the store's name
    // leaves witness with the earlier bytes.
    std::filesystem::create_hard_link(storeFile, witness);
    addUser(*handle, "bob", {"2_1"});
    ASSERT_TRUE(saveStore(*handle));
    EXPECT_EQ(readFile(witness), before);
    EXPECT_NE(readFile(storeFile), before);
    std::filesystem::remove(witness);
    // Nothing but the store is left in the folder.
    std::vector<std::string> left;
    // With witness gone, only the store may be left, so no temporary file from the replacement
    // outlives a successful save.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{".glimmet.xml"});
}

TEST_F(Store, SaveIntoMissingFolderFailsQuietly)
{
    // No parent folders are created for the handle, so the save has nowhere to write and returns
    // false. A null handle also gets false.
    auto lost = createFolderHandle(folder.path() / "no" / "such");
    addUser(*lost, "anna", {});
    EXPECT_FALSE(saveStore(*lost));
    EXPECT_FALSE(saveStore(std::shared_ptr<FolderHandle>()));
}

TEST_F(Store, HandWrittenStoreLoads)
{
    // GLIMMET_STORE_FIXTURES is a folder path given at build time. The fixture was not produced by
    // this run's saves.
    std::filesystem::copy_file(std::filesystem::path(GLIMMET_STORE_FIXTURES) / "hand_written_store.xml", storeFile);
    ASSERT_TRUE(loadStore(*handle));
    const auto& users = *handle->users();
    expectLinked(users);
    EXPECT_EQ(titles(users), (std::vector<std::string>{"sveta", "пётр"}));
    const auto sveta = users.records()[0];
    EXPECT_EQ(sveta->listAddress(), "http://viewer.glimmet.example/n/sveta/");
    EXPECT_EQ(ids(sveta->photoList()), (std::vector<std::string>{"1003_7", "987_21"}));
    // expand gives a PhotoDesc with plain std::string fields, read from the record's desc.
    const PhotoDesc desc = sveta->photoRecords()[0]->desc().expand();
    EXPECT_EQ(desc.title_utf8, "Зимний вечер & чай");
    EXPECT_EQ(desc.filter, "Lomo");
    EXPECT_EQ(desc.mediumPicUrl, "http://img.glimmet.example/987_21_m.jpg");
    EXPECT_EQ(sveta->photoList()[0]->title(), "Crème brûlée");
    // The file written elsewhere is looked for where this folder keeps it.
    EXPECT_EQ(sveta->photoRecords()[0]->file(), folder.path() / "sveta" / "987_21.jpg");
    // Thumbnail bytes are not loaded with the store.
    EXPECT_FALSE(sveta->photoRecords()[0]->thumbnailData());
    EXPECT_TRUE(users.records()[1]->photoList().empty());
    // Written before the newest complete id was stored: updates stop at the newest photo.
    EXPECT_EQ(sveta->newestComplete(), "1003_7");
    // A user with no photos has no newest photo to fall back to, so the value is empty.
    EXPECT_EQ(users.records()[1]->newestComplete(), "");
}

// Only anna gets a newest complete id, and bob's stays empty. Both values must come back exactly,
// including the empty one.
TEST_F(Store, NewestCompleteIdSurvivesASaveEvenWhenEmpty)
{
    auto anna = addUser(*handle, "anna", {"2_1", "1_1"});
    anna->setNewestComplete("1_1");
    addUser(*handle, "bob", {"3_1"}); // a first walk that never got to its end
    ASSERT_TRUE(saveStore(*handle));
    // Loading into the handle that was just saved replaces its users rather than adding to them,
    // so the count stays two, not four.
    ASSERT_TRUE(loadStore(*handle));
    ASSERT_EQ(handle->users()->records().size(), 2u);
    EXPECT_EQ(handle->users()->records()[0]->newestComplete(), "1_1");
    EXPECT_EQ(handle->users()->records()[1]->newestComplete(), "");
}

// One thread adds 400 photos while the main thread keeps saving and reloading. Every file written
// must hold a whole prefix of the additions.
TEST_F(Store, AddingPhotosWhileSavingNeverTearsTheList)
{
    auto anna = addUser(*handle, "anna", {});
    std::atomic<bool> done{false};
    // Each photo gets id i_1, a null third argument and the placeholder paths "t" and "f".
    std::thread adder([&] {
        for (int i = 0; i < 400; ++i)
            anna->addPhoto(
                std::make_shared<Photo::Impl>(describe(std::to_string(i) + "_1", "anna"), nullptr, "t", "f"));
        done = true;
    });
    int saves = 0;
    // The loop runs until the adder is done and at least two saves have happened, so saves keep
    // overlapping the additions.
    while (!done || saves < 2) {
        ASSERT_TRUE(saveStore(*handle));
        ++saves;
        // Whatever moment the save caught, it holds a prefix of the photos, whole.
        auto back = createFolderHandle(handle->folder());
        ASSERT_TRUE(loadStore(*back));
        const auto got = ids(back->users()->records()[0]->photoRecords());
        // Entry i must be i followed by "_1", so the third entry is "2_1". A gap, a reordering or
        // a half-written photo breaks the sequence.
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], std::to_string(i) + "_1");
    }
    adder.join();
    ASSERT_TRUE(saveStore(*handle));
    // After join, a final save must hold all 400 photos.
    EXPECT_EQ(reread()->users()->records()[0]->photoRecords().size(), 400u);
}

} // namespace
