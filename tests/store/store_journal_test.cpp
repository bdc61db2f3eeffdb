// The journal beside the store file: saves during a run append what changed, a read
// replays it, the end of a run merges it.
#include "store_helpers.h"

#include "core/store/store_journal.h"
#include "core/store/store_reader.h"
#include "core/store/users.h"

#include <gtest/gtest.h>

#include <map>

using namespace store_helpers;

namespace {

struct Journal : ::testing::Test {
    TempFolder folder;
    std::shared_ptr<FolderHandle> handle = createFolderHandle(folder.path());
    std::filesystem::path storeFile = folder.path() / ".glimmet.xml";
    std::filesystem::path journalFile = folder.path() / ".glimmet.journal";

    std::shared_ptr<FolderHandle> reread()
    {
        auto fresh = createFolderHandle(handle->folder());
        EXPECT_TRUE(loadStore(*fresh));
        expectLinked(*fresh->users());
        return fresh;
    }

    // "name:id,id;..." with each user's photos newest first, and its mark.
    static std::string describe(const Users& users)
    {
        std::string text;
        for (const auto& user : users.records()) {
            text += user->name() + ":";
            for (const auto& id : ids(user->photoList()))
                text += id + ",";
            text += "[" + user->newestComplete() + "];";
        }
        return text;
    }
};

TEST_F(Journal, ChangesGoToTheJournalAndAreReplayedThenMerged)
{
    addUser(*handle, "anna", {"2_1", "1_1"});
    ASSERT_TRUE(saveStore(*handle));
    const std::string stored = readFile(storeFile);

    // A walk adds photos and a user, an unfollow and a follow again start anna anew.
    auto anna = handle->users()->records()[0];
    anna->addPhoto(std::make_shared<Photo::Impl>(store_helpers::describe("3_1", "anna"), nullptr, "/t", "/f"));
    anna->setNewestComplete("3_1");
    addUser(*handle, "bob", {"5_2"});
    ASSERT_TRUE(saveStoreChanges(*handle));
    EXPECT_EQ(readFile(storeFile), stored) << "the store file is not rewritten for a few photos";
    EXPECT_EQ(describe(*reread()->users()), "anna:3_1,2_1,1_1,[3_1];bob:5_2,[];");

    removeUser(handle, handle->users()->find("anna"));
    addUser(*handle, "anna", {"9_1"});
    ASSERT_TRUE(saveStoreChanges(*handle));
    EXPECT_EQ(readFile(storeFile), stored);
    const std::string expected = "bob:5_2,[];anna:9_1,[];";
    EXPECT_EQ(describe(*reread()->users()), expected);

    // The end of the run: the store file alone holds it all, the journal is gone.
    const std::string journal = readFile(journalFile);
    ASSERT_TRUE(finishStore(*handle));
    EXPECT_FALSE(std::filesystem::exists(journalFile));
    Users fromFile;
    ASSERT_TRUE(readStoreText(readFile(storeFile), fromFile));
    EXPECT_EQ(describe(fromFile), expected);

    // Killed before the journal went: replayed over the new file, it changes nothing.
    writeFile(journalFile, journal);
    auto again = reread();
    EXPECT_EQ(describe(*again->users()), expected);
    // And the next save takes up from there.
    addUser(*again, "cleo", {"4_4"});
    ASSERT_TRUE(saveStoreChanges(*again));
    EXPECT_EQ(describe(*reread()->users()), expected + "cleo:4_4,[];");
}

// A picture's length, known once it arrived, reaches the journal after its photo's record,
// also for a photo recorded before; a replay gives it back, and the records after it are
// replayed too. It rides in a mark of no user, which readers of before pass over.
TEST_F(Journal, APictureLengthIsJournaledAndReplayed)
{
    addUser(*handle, "anna", {"2_1", "1_1"});
    ASSERT_TRUE(saveStore(*handle));
    auto anna = handle->users()->records()[0];
    auto added = std::make_shared<Photo::Impl>(store_helpers::describe("3_1", "anna"), nullptr, "/t", "/f");
    anna->addPhoto(added);
    ASSERT_TRUE(saveStoreChanges(*handle)); // the photo's record, before its picture came
    const auto older = anna->photoRecords()[0];
    for (const auto& [photo, length] : {std::pair{added, 4102u}, std::pair{older, 77u}}) {
        photo->setLength(length);
        anna->noteLength(photo);
    }
    addUser(*handle, "bob", {"5_2"});
    ASSERT_TRUE(saveStoreChanges(*handle));

    auto fresh = reread();
    EXPECT_EQ(describe(*fresh->users()), "anna:3_1,2_1,1_1,[];bob:5_2,[];");
    std::map<std::string, std::uint64_t> lengths;
    for (const auto& photo : fresh->users()->find("anna")->record()->photoRecords())
        lengths[std::string(photo->desc().id())] = photo->length();
    std::map<std::string, std::uint64_t> expected{{"1_1", 0}, {"2_1", 0}, {"3_1", 4102}};
    expected[std::string(older->desc().id())] = 77;
    EXPECT_EQ(lengths, expected);
    // Written once: the next save has nothing to add.
    const std::string journal = readFile(journalFile);
    ASSERT_TRUE(saveStoreChanges(*handle));
    EXPECT_EQ(readFile(journalFile), journal);
}

// A kill in the middle of a journal write leaves a record cut short, or bytes that are
// no record: the store still loads with every record before it, and the next save
// writes over the damage.
TEST_F(Journal, ARecordCutShortOrDamagedIsIgnored)
{
    addUser(*handle, "anna", {"1_1"});
    ASSERT_TRUE(saveStore(*handle));
    auto anna = handle->users()->records()[0];
    for (const std::string id : {"2_1", "3_1", "4_1"}) {
        anna->addPhoto(std::make_shared<Photo::Impl>(store_helpers::describe(id, "anna"), nullptr, "/t", "/f"));
        ASSERT_TRUE(saveStoreChanges(*handle));
    }
    const std::string journal = readFile(journalFile);
    const std::size_t full = reread()->users()->records()[0]->photoCount();
    ASSERT_EQ(full, 4u);

    std::size_t last = 0;
    for (std::size_t cut = 0; cut <= journal.size(); ++cut) {
        writeFile(journalFile, journal.substr(0, cut));
        const auto back = reread();
        ASSERT_EQ(back->users()->records().size(), 1u) << cut;
        const std::size_t photos = back->users()->records()[0]->photoCount();
        EXPECT_GE(photos, last) << cut;
        EXPECT_EQ(photos == full, cut == journal.size()) << cut;
        last = photos;
    }
    std::string flipped = journal;
    flipped[flipped.size() - 3] ^= 0x20;
    writeFile(journalFile, flipped + "trailing bytes");
    EXPECT_EQ(reread()->users()->records()[0]->photoCount(), full - 1);

    // Loaded with the damage, then saved: the new record follows the sound ones.
    auto back = reread();
    back->users()->records()[0]->addPhoto(
        std::make_shared<Photo::Impl>(store_helpers::describe("5_1", "anna"), nullptr, "/t", "/f"));
    ASSERT_TRUE(saveStoreChanges(*back));
    EXPECT_EQ(ids(reread()->users()->records()[0]->photoRecords()),
              (std::vector<std::string>{"1_1", "2_1", "3_1", "5_1"}));
}

// A journal extends the one store file it was written over: over a store restored from a
// backup, or over none, it would bring back removed users or undo removals.
TEST_F(Journal, AJournalOfAnotherStoreIsSetAsideNotReplayed)
{
    for (const bool deleteStore : {false, true}) {
        SCOPED_TRACE(deleteStore ? "store deleted" : "older store restored");
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        handle = createFolderHandle(folder.path());
        addUser(*handle, "anna", {"1_1"});
        ASSERT_TRUE(saveStore(*handle));
        const std::string backup = readFile(storeFile);
        addUser(*handle, "bob", {"2_2"});
        ASSERT_TRUE(saveStore(*handle));
        removeUser(handle, handle->users()->snapshot()[0]); // anna, into the journal
        ASSERT_TRUE(std::filesystem::exists(journalFile));
        if (deleteStore)
            std::filesystem::remove(storeFile);
        else
            writeFile(storeFile, backup);

        auto back = createFolderHandle(folder.path());
        back->setLockHeld(); // only the lock's holder sets aside
        EXPECT_EQ(loadStore(*back), !deleteStore);
        EXPECT_EQ(describe(*back->users()), deleteStore ? "" : "anna:1_1,[];");
        const auto kept = folder.path() / (std::string(".glimmet.journal") + otherJournalEnding);
        EXPECT_FALSE(std::filesystem::exists(journalFile));
        EXPECT_TRUE(std::filesystem::exists(kept));
        EXPECT_EQ(storeStatus(*back).otherJournal, kept.string());
    }
}

TEST_F(Journal, AJournalThatIsALinkIsNeitherReadNorWrittenThrough)
{
    addUser(*handle, "anna", {"1_1"});
    ASSERT_TRUE(saveStore(*handle));
    const auto precious = folder.path() / "precious.txt";
    writeFile(precious, "keep me");
    std::filesystem::create_symlink(precious, journalFile);

    auto back = createFolderHandle(folder.path());
    ASSERT_TRUE(loadStore(*back));
    EXPECT_FALSE(storeStatus(*back).otherJournal.empty());
    addUser(*back, "bob", {"2_2"});
    ASSERT_TRUE(saveStoreChanges(*back));
    EXPECT_EQ(readFile(precious), "keep me");
    EXPECT_FALSE(std::filesystem::is_symlink(journalFile));
    EXPECT_EQ(describe(*reread()->users()), "anna:1_1,[];bob:2_2,[];");
}

// Killed after the merged store file replaced the old one and before the journal went:
// the journal's last record names the new file, which holds all of it.
TEST_F(Journal, AJournalMergedBeforeAKillIsDroppedQuietly)
{
    addUser(*handle, "anna", {"1_1"});
    ASSERT_TRUE(saveStore(*handle));
    addUser(*handle, "bob", {"2_2"});
    ASSERT_TRUE(saveStoreChanges(*handle));
    const std::string journal = readFile(journalFile);
    ASSERT_TRUE(saveStore(*handle));
    writeFile(journalFile, journal + mergedRecord(storeIdentity(readFile(storeFile))));

    auto back = reread();
    EXPECT_EQ(describe(*back->users()), "anna:1_1,[];bob:2_2,[];");
    EXPECT_TRUE(storeStatus(*back).otherJournal.empty());
    EXPECT_FALSE(hasJournal(*back));
}

// Someone removes the journal during a run: what it held beyond the store file is
// written with the whole store at the next save, not lost and not refused for ever.
TEST_F(Journal, AJournalRemovedDuringARunIsMadeGoodByTheNextSave)
{
    addUser(*handle, "anna", {"1_1"});
    ASSERT_TRUE(saveStore(*handle));
    addUser(*handle, "bob", {"2_2"});
    ASSERT_TRUE(saveStoreChanges(*handle));
    std::filesystem::remove(journalFile);
    addUser(*handle, "carl", {"3_3"});
    ASSERT_TRUE(saveStoreChanges(*handle));
    EXPECT_EQ(describe(*reread()->users()), "anna:1_1,[];bob:2_2,[];carl:3_3,[];");
}

} // namespace
