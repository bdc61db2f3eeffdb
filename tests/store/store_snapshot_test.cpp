// The snapshot beside the store: the records of the store file and journal it was made
// from, used only when both are still what they were.
#include "store_helpers.h"

#include "core/store/fingerprint.h"
#include "core/store/local_files.h"
#include "core/store/snapshot_file.h"
#include "core/store/store_journal.h"
#include "core/store/users.h"
#include "fuzz/harness/store_description.h"

#include <gtest/gtest.h>

#include <regex>

using namespace store_helpers;

namespace {

struct Snapshot : ::testing::Test {
    TempFolder folder{"Изображения"};
    std::shared_ptr<FolderHandle> handle = createFolderHandle(folder.path());
    std::filesystem::path storeFile = folder.path() / ".glimmet.xml";
    std::filesystem::path snapshotFile = folder.path() / ".glimmet.snapshot";

    void SetUp() override
    {
        setSnapshotThreshold(0); // every store gets one
        handle->setLockHeld();
    }
    void TearDown() override { setSnapshotThreshold(1u << 20); }

    // Everything a read leaves but whether a picture was seen: the journal's replay says
    // yes for its photos, a snapshot leaves that to the look at the files.
    static std::string describeRead(const FolderHandle& read)
    {
        return std::regex_replace(brevane::fuzz::describeStore(*read.users()), std::regex(" downloaded [01]"), "");
    }
    std::string readNow(bool lockHeld = false)
    {
        auto fresh = createFolderHandle(folder.path());
        if (lockHeld)
            fresh->setLockHeld();
        EXPECT_TRUE(loadStore(*fresh));
        expectLinked(*fresh->users());
        fresh->waitForSnapshot();
        return describeRead(*fresh);
    }
    // What the store file and journal alone give.
    std::string readWithoutSnapshot()
    {
        const auto kept = folder.path() / "kept-snapshot";
        std::filesystem::rename(snapshotFile, kept);
        const std::string text = readNow();
        std::filesystem::rename(kept, snapshotFile);
        return text;
    }
    // A snapshot that names the store file as it is now but holds other users.
    void writeSnapshotOf(const std::vector<std::shared_ptr<User::Impl>>& users)
    {
        const auto store = readFile(storeFile);
        const SnapshotSource source{storeIdentity(store), *stampOf(storeFile)};
        ASSERT_TRUE(writeSnapshot(folder.path(), source, describeUsers(users)));
    }
};

TEST_F(Snapshot, ReadsWhatTheStoreAndJournalRead)
{
    // Names and ids that cannot be files, no thumbnail, marks set and not, non-ASCII text.
    addUser(*handle, "анна", {"2_1", "1_1"});
    addUser(*handle, "bad/name", {"3_1"});
    auto carl = addUser(*handle, "carl", {"../x", "4_1"});
    carl->addPhoto(std::make_shared<Photo::Impl>(describe("5_1", "carl"), nullptr, "", "/f"));
    carl->setNewestComplete("4_1");
    ASSERT_TRUE(saveStore(*handle));
    handle->waitForSnapshot();
    ASSERT_TRUE(std::filesystem::exists(snapshotFile));

    // Later changes go to the journal; the snapshot holds none of them and stays usable.
    carl->addPhoto(std::make_shared<Photo::Impl>(describe("6_1", "carl"), nullptr, "/t", "/f"));
    removeUser(handle, handle->users()->find("bad/name"));
    addUser(*handle, "dora", {"7_1"});
    ASSERT_TRUE(saveStoreChanges(*handle));
    ASSERT_TRUE(hasJournal(*handle));
    EXPECT_EQ(readNow(), readWithoutSnapshot());

    // A snapshot made with the journal holds its records; later ones are replayed over it.
    std::filesystem::remove(snapshotFile);
    readNow(true); // made anew by the lock's holder
    ASSERT_TRUE(std::filesystem::exists(snapshotFile));
    addUser(*handle, "emil", {"8_1"});
    carl->setNewestComplete("6_1");
    ASSERT_TRUE(saveStoreChanges(*handle));
    EXPECT_EQ(readNow(), readWithoutSnapshot());
}

TEST_F(Snapshot, IsUsedOnlyForTheStoreFileAndJournalItWasMadeFrom)
{
    addUser(*handle, "anna", {"2_1", "1_1"});
    ASSERT_TRUE(saveStore(*handle));
    handle->waitForSnapshot();
    const std::string stored = readWithoutSnapshot();

    // Holding other users than the store file shows which of the two was read.
    Users other;
    auto otto = std::make_shared<User::Impl>("otto", "http://v/n/otto/");
    other.append(otto);
    writeSnapshotOf(other.records());
    const std::string fromSnapshot = readNow();
    EXPECT_NE(fromSnapshot, stored);
    EXPECT_NE(fromSnapshot.find("[otto]"), std::string::npos) << "the matching snapshot is used";

    // The same bytes copied back (a restore, another disk): known by their fingerprint, and
    // told the new stamp so that the next start need not read the store.
    const std::string bytes = readFile(storeFile);
    std::filesystem::remove(storeFile);
    writeFile(storeFile, bytes);
    EXPECT_EQ(readNow(true), fromSnapshot);
    const auto header = readSnapshotHeader(readFile(snapshotFile));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->first.stamp, *stampOf(storeFile));

    // Another store file, even of the same size, or a damaged one: the store is read.
    std::string changed = bytes;
    changed[changed.find("anna")] = 'e';
    writeFile(storeFile, changed);
    EXPECT_EQ(readNow().find("[otto]"), std::string::npos);
    writeFile(storeFile, bytes);
    writeSnapshotOf(other.records());
    // A journal the snapshot does not hold the start of.
    addUser(*handle, "bob", {"5_2"});
    ASSERT_TRUE(saveStoreChanges(*handle));
    const SnapshotSource source{storeIdentity(bytes), *stampOf(storeFile), 10, 0};
    ASSERT_TRUE(writeSnapshot(folder.path(), source, describeUsers(other.records())));
    EXPECT_EQ(readNow().find("[otto]"), std::string::npos);
}

TEST_F(Snapshot, HoldsTheStoreAndJournalAsTheyWereWhenRead)
{
    addUser(*handle, "anna", {"2_1", "1_1"});
    ASSERT_TRUE(saveStore(*handle));
    handle->waitForSnapshot();
    std::filesystem::remove(snapshotFile);

    // A read asks for a snapshot; a load appends to the journal before it is written. The
    // snapshot still names the journal as read (none), so it serves the store file alone,
    // as after a restore of the store without its journal.
    auto reader = createFolderHandle(folder.path());
    reader->setLockHeld();
    ASSERT_TRUE(loadStore(*reader));
    addUser(*reader, "bob", {"5_2"});
    ASSERT_TRUE(saveStoreChanges(*reader));
    reader->waitForSnapshot();
    const auto header = readSnapshotHeader(readFile(snapshotFile));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->first.journalBytes, 0u);
    EXPECT_NE(readNow().find("[bob]"), std::string::npos);
    std::filesystem::remove(folder.path() / ".glimmet.journal");
    EXPECT_EQ(readNow(), readWithoutSnapshot());
}

TEST_F(Snapshot, ADamagedSnapshotIsPassedOverAndMadeAnew)
{
    for (int n = 0; n < 30; ++n)
        addUser(*handle, "user_" + std::to_string(n), {"3_" + std::to_string(n), "2_" + std::to_string(n)});
    ASSERT_TRUE(saveStore(*handle));
    handle->waitForSnapshot();
    const std::string stored = readWithoutSnapshot();
    const std::string whole = readFile(snapshotFile);
    ASSERT_GT(whole.size(), snapshotHeaderSize);

    std::mt19937 random(7);
    const auto damaged = [&](int kind) {
        std::string bytes = whole;
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random);
        switch (kind) {
        case 0:
            bytes[at] = static_cast<char>(bytes[at] ^ (1 << (at % 8)));
            break;
        case 1:
            bytes.resize(at);
            break;
        case 2:
            bytes.insert(at, "x");
            break;
        default:
            bytes.append("extra");
            break;
        }
        return bytes;
    };
    for (int round = 0; round < 40; ++round) {
        writeFile(snapshotFile, damaged(round % 4));
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(readNow(true), stored);
        EXPECT_EQ(readFile(snapshotFile), whole) << "the lock's holder made it anew";
    }

    // A snapshot that is a link is not read; a leftover of a write cut short goes.
    std::filesystem::remove(snapshotFile);
    std::filesystem::create_symlink(folder.path() / "elsewhere", snapshotFile);
    writeFile(folder.path() / "elsewhere", whole);
    EXPECT_EQ(readNow(), stored);
    writeFile(folder.path() / ".glimmet.snapshot.tmp-1-1", "cut short");
    EXPECT_EQ(removeStoreLeftovers(folder.path()), 1);
}

TEST(Fingerprint, IsTheSameHoweverTheBytesAreSplit)
{
    std::string bytes;
    for (int n = 0; n < 1000; ++n)
        bytes += static_cast<char>(n * 7);
    // Journals on the disk name their store by these values.
    EXPECT_EQ(fingerprintOf("glimmet"), 0xe57ecf53af238f64ull);
    EXPECT_EQ(fingerprintOf(bytes), 0xf18de809f882c23bull);
    EXPECT_EQ(fingerprintOf(""), 0u);
    for (const std::size_t piece : {1, 5, 31, 32, 33, 999}) {
        Fingerprint fingerprint;
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            fingerprint.add(std::string_view(bytes).substr(at, piece));
        EXPECT_EQ(fingerprint.value(), fingerprintOf(bytes)) << piece;
    }
}

} // namespace
