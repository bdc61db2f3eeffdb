/*
 * Drives the store reader with damaged text and unreadable files. The fixture writes a sound
 * three-user store through saveStore. The tests then feed it, cut or altered, either straight to
 * readStoreText or through the file to loadStore, and after every read check that the records read
 * are linked. Damaged text is refused, the users read before the damage are kept, and a copy of
 * the bad file is set aside. A file that cannot be read at all is left untouched and blocks
 * saving.
 */
#include "core/store/store_archive.h"
#include "core/store/store_reader.h"
#include "store_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <unistd.h>

using namespace store_helpers;

namespace {

// Lists the file names directly inside the folder, sorted so that the result can be compared with
// a fixed list.
std::vector<std::string> namesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct DamagedStore : ::testing::Test {
    TempFolder folder;
    std::shared_ptr<FolderHandle> handle = createFolderHandle(folder.path());
    std::filesystem::path storeFile = folder.path() / ".glimmet.xml";
    std::filesystem::path keptFile = folder.path() / ".glimmet.xml.unreadable";

    // A sound store of three users, as text.
    std::string soundText()
    {
        // Builds the store in a separate handle on the same folder. anna has two photos, bob one
        // and carl none, so the text has lists of three sizes; saving writes storeFile, which is
        // then read back.
        auto source = createFolderHandle(handle->folder());
        addUser(*source, "anna", {"3_1", "2_1"});
        addUser(*source, "bob", {"7_1"});
        addUser(*source, "carl", {});
        EXPECT_TRUE(saveStore(*source));
        return readFile(storeFile);
    }

    // Reads the text as the store does, without the file; the records read must be
    // linked whatever happened.
    static bool read(const std::string& text, Users& into)
    {
        const bool ok = readStoreText(text, into);
        expectLinked(into);
        return ok;
    }

    // Loads the text into a fresh handle from the file.
    bool load(const std::string& text, std::shared_ptr<FolderHandle>& into)
    {
        // Goes through the real file, so loadStore's handling of the file itself, such as keeping
        // the bad copy, is exercised too.
        writeFile(storeFile, text);
        into = createFolderHandle(handle->folder());
        const bool ok = loadStore(*into);
        expectLinked(*into->users());
        return ok;
    }
};

TEST_F(DamagedStore, TruncatedAnywhereIsRefusedAndKeepsWholeUsersRead)
{
    const std::string text = soundText();
    const std::vector<std::string> all = {"anna", "bob", "carl"};
    // Where each user's entry ends in the text.
    std::vector<std::size_t> userEnds;
    for (const auto& name : all) {
        // A user's entry ends with the "</item>" that follows its "</Photos>", found after its
        // title; adding 7, the length of "</item>", points just past that end.
        const auto photosEnd = text.find("</Photos>", text.find("<Title>" + name + "</Title>"));
        userEnds.push_back(text.find("</item>", photosEnd) + 7);
    }
    // Tries every third prefix, stopping before the complete text, and each one must be refused.
    for (std::size_t cut = 0; cut + 1 < text.size(); cut += 3) {
        Users into;
        ASSERT_FALSE(read(text.substr(0, cut), into)) << "cut at " << cut;
        // A user counts as whole when its entry ends at or before the cut. A cut just past anna's
        // end, for instance, expects {"anna"} and nothing from bob.
        const auto whole = static_cast<std::size_t>(
            std::count_if(userEnds.begin(), userEnds.end(), [&](std::size_t end) { return end <= cut; }));
        ASSERT_EQ(titles(into), std::vector<std::string>(all.begin(), all.begin() + whole)) << "cut at " << cut;
    }
}

TEST_F(DamagedStore, UnreadableStoreIsKeptAndALaterSaveWritesWhatWasRead)
{
    const std::string text = soundText();
    // Cuts the text just before carl's title, so anna and bob are whole and carl is broken.
    const std::string damaged = text.substr(0, text.find("<Title>carl</Title>"));
    std::shared_ptr<FolderHandle> into;
    ASSERT_FALSE(load(damaged, into));
    EXPECT_EQ(titles(*into->users()), (std::vector<std::string>{"anna", "bob"}));
    EXPECT_EQ(readFile(keptFile), damaged);

    // Reading the same damage again keeps no second copy.
    ASSERT_FALSE(load(damaged, into));
    // Loading the same damaged bytes again matches the existing copy, so no second copy is made.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / ".glimmet.xml.unreadable-2"));
    // Other damage goes beside it.
    ASSERT_FALSE(load(damaged + "x", into));
    EXPECT_EQ(readFile(folder.path() / ".glimmet.xml.unreadable-2"), damaged + "x");

    // Saving after a damaged load is allowed and writes the users that were read. The kept copy
    // still holds the original damage.
    ASSERT_TRUE(saveStore(*into));
    auto back = createFolderHandle(handle->folder());
    ASSERT_TRUE(loadStore(*back));
    EXPECT_EQ(titles(*back->users()), (std::vector<std::string>{"anna", "bob"}));
    EXPECT_EQ(readFile(keptFile), damaged);
}

// A store large enough that the reader gives back the memory of the text it has read:
// the users before the damage are whole, and the copy kept aside is the file's bytes.
TEST_F(DamagedStore, LargeStoreIsReadWholeAndKeptAsItWasWhenDamaged)
{
    auto source = createFolderHandle(handle->folder());
    std::vector<std::string> ids;
    for (int i = 0; i < 30000; ++i)
        ids.push_back(std::to_string(100000 - i) + "_1");
    addUser(*source, "anna", ids);
    addUser(*source, "bob", {"7_1"});
    ASSERT_TRUE(saveStore(*source));
    const std::string text = readFile(storeFile);
    ASSERT_GT(text.size(), std::size_t{12} << 20);

    auto sound = createFolderHandle(handle->folder());
    ASSERT_TRUE(loadStore(*sound));
    ASSERT_EQ(titles(*sound->users()), (std::vector<std::string>{"anna", "bob"}));
    EXPECT_EQ(sound->users()->records()[0]->photoRecords().size(), ids.size());
    // The last photo read has the last id written, so the order of the list survives a large read.
    EXPECT_EQ(sound->users()->records()[0]->photoRecords().back()->desc().id(), ids.back());

    const std::string damaged = text.substr(0, text.find("<Title>bob</Title>"));
    std::shared_ptr<FolderHandle> into;
    ASSERT_FALSE(load(damaged, into));
    EXPECT_EQ(titles(*into->users()), (std::vector<std::string>{"anna"}));
    // EXPECT_TRUE on == reports a mismatch without printing two strings of many megabytes.
    EXPECT_TRUE(readFile(keptFile) == damaged);
}

// Not damaged, only out of reach: whoever mends the permissions or the disk must find
// the store where it was, as it was.
TEST_F(DamagedStore, StoreThatCannotBeReadIsLeftInPlaceAndNeverWrittenOver)
{
    namespace fs = std::filesystem;
    // Each case spoils the store in a way that makes it unreadable without changing its bytes, and
    // mend puts it back. needsNonRoot marks a spoil that root would read through anyway.
    const struct {
        const char* name;
        bool needsNonRoot; // root reads whatever the permissions say
        std::function<void()> spoil;
        std::function<void()> mend;
    } cases[] = {
        {"no read permission", true, [&] { fs::permissions(storeFile, fs::perms::none); },
         [&] { fs::permissions(storeFile, fs::perms::owner_read | fs::perms::owner_write); }},
        // Opens, but cannot be read: an I/O error as root sees one too. The bytes wait inside.
        {"a folder in its place", false,
         [&] {
             // Moves the bytes into a folder that takes the store file's name, so the path opens
             // but cannot be read as a file.
             const std::string text = readFile(storeFile);
             fs::remove(storeFile);
             fs::create_directory(storeFile);
             writeFile(storeFile / "inside", text);
         },
         [&] {
             const std::string text = readFile(storeFile / "inside");
             fs::remove_all(storeFile);
             writeFile(storeFile, text);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Skips the permission case when running as root, whose reads ignore permissions.
        if (c.needsNonRoot && ::geteuid() == 0)
            continue;
        // Rewrites a sound store at the start of each case, after the previous case has mended its
        // own.
        const std::string text = soundText();
        c.spoil();
        auto into = createFolderHandle(handle->folder());
        // A user is added before the load, so that a save would have something to write; saveStore
        // must still refuse.
        addUser(*into, "newcomer", {});
        EXPECT_FALSE(loadStore(*into));
        const StoreStatus status = storeStatus(*into);
        EXPECT_EQ(status.state, StoreStatus::Unreadable);
        EXPECT_EQ(status.file, storeFile.string());
        EXPECT_FALSE(status.reason.empty());
        EXPECT_FALSE(saveStore(*into));
        EXPECT_FALSE(fs::exists(keptFile));
        c.mend();
        EXPECT_EQ(readFile(storeFile), text);
        // The folder must hold only the store file afterwards: no kept copy and no other file left
        // behind.
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{".glimmet.xml"});
    }
}

TEST_F(DamagedStore, MalformedInputIsRefusedWithoutCrashing)
{
    const std::string text = soundText();
    // Replaces the first occurrence of from. EXPECT_NE fails the test if from is absent, since
    // that row would then pass the sound text unchanged.
    const auto replace = [&](const std::string& from, const std::string& to) {
        std::string changed = text;
        const auto at = changed.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? changed : changed.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string text;
    };
    // Each row breaks one rule of the archive: out-of-range or mismatched counts, wrong or reused
    // class and object ids, a photo referenced where a user is expected, a null user, a missing
    // tracking level, an unknown entity, a foreign signature or version, or a broken root. Every
    // row must be refused.
    const Case cases[] = {
        {"count of billions", replace("<count>3</count>", "<count>4000000000</count>")},
        {"count beyond any number", replace("<count>3</count>", "<count>99999999999999999999999</count>")},
        {"negative count", replace("<count>3</count>", "<count>-1</count>")},
        {"count larger than the list", replace("<count>1</count>", "<count>2</count>")},
        {"count smaller than the list", replace("<count>3</count>", "<count>2</count>")},
        {"unknown class id", replace("class_id=\"3\"", "class_id=\"57\"")},
        {"class id of another class", replace("class_id_reference=\"3\"", "class_id_reference=\"7\"")},
        {"class id of a non-pointer class", replace("class_id_reference=\"6\"", "class_id_reference=\"4\"")},
        {"object id reused", replace("object_id=\"_3\"", "object_id=\"_0\"")},
        {"reference to a photo as a user", replace("<px class_id_reference=\"3\" object_id=\"_3\">",
                                                   "<px class_id_reference=\"3\" object_id_reference=\"_1\"></px><x>")},
        {"null user", replace("<px class_id_reference=\"3\" object_id=\"_3\">", "<px class_id=\"-1\"></px><x>")},
        {"missing tracking level", replace(" tracking_level=\"1\"", "")},
        {"unknown entity", replace("caption of 7_1", "caption &bogus; of 7_1")},
        {"wrong archive signature", replace("serialization::archive", "serialization::other")},
        {"archive from the future", replace("version=\"18\"", "version=\"99\"")},
        {"missing root end", text.substr(0, text.rfind("</boost_serialization>"))},
        {"junk before the root end",
         replace("</Users>\n</boost_serialization>", "</Users><a></a>\n</boost_serialization>")},
        {"junk after the root end", text + "<x/>"},
        {"not xml at all", "\x89PNG\r\n\x1a\n binary"},
        {"empty root", "<?xml version=\"1.0\"?><!DOCTYPE boost_serialization><boost_serialization "
                       "signature=\"serialization::archive\" version=\"18\"></boost_serialization>"},
    };
    for (const auto& c : cases) {
        Users into;
        EXPECT_FALSE(read(c.text, into)) << c.what;
    }
}

TEST_F(DamagedStore, RandomDamageNeverCrashes)
{
    const std::string text = soundText();
    // A fixed seed makes the 3000 damaged texts the same on every run.
    std::mt19937 random(20240611);
    const std::string alphabet = "<>/\"_=&;0123456789- \nabcxpPUT\x01\xff";
    for (int round = 0; round < 3000; ++round) {
        std::string damaged = text;
        // One to four edits per round, each chosen at random from three kinds.
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = random() % damaged.size();
            switch (random() % 3) {
            case 0:
                damaged[at] = alphabet[random() % alphabet.size()];
                break;
            case 1:
                // Erases 1 to 12 bytes; std::string::erase shortens the count when it runs past
                // the end.
                damaged.erase(at, 1 + random() % 12);
                break;
            default:
                damaged.insert(at, 1, alphabet[random() % alphabet.size()]);
                break;
            }
        }
        Users into;
        read(damaged, into); // true or false; what matters is getting here with linked records
    }
}

} // namespace
