/*
 * Tests FolderLock, which takes an exclusive lock on a `.glimmet.lock` file inside a folder and
 * tells a refused caller who holds it. The fixture gives each test a fresh temporary folder and
 * removes it afterwards. tryLock answers Acquired, Busy or Failed; after Busy, detail() gives the
 * holder's name and process id. The lock is released by unlock() or by destroying the object.
 */
#include "core/store/folder_lock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace brevane::store {
namespace {

namespace fs = std::filesystem;

class FolderLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the trailing X's in place, so once it returns, `pattern` holds the name
        // of the folder it made.
        std::string pattern = (fs::temp_directory_path() / "glimmet-lock-XXXXXX").string();
        // ASSERT in SetUp stops the test before it runs against a folder that was never made.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// flock belongs to the open file, so two objects in one process exclude each other
// just as two processes do.
TEST_F(FolderLockTest, SecondHolderIsRefusedAndToldWhoHasIt)
{
    FolderLock first(dir_);
    ASSERT_EQ(first.tryLock("the window"), FolderLock::Result::Acquired);
    EXPECT_TRUE(fs::exists(dir_ / ".glimmet.lock"));

    FolderLock second(dir_);
    EXPECT_EQ(second.tryLock("glimmet-sync"), FolderLock::Result::Busy);
    // Both holders live in this process, so the process id expected in the detail is the test's
    // own.
    EXPECT_EQ(second.detail(), "the window, process " + std::to_string(::getpid()));
    EXPECT_FALSE(second.locked());

    first.unlock();
    // Once the first holder unlocks, the object that was just refused can take the lock.
    EXPECT_EQ(second.tryLock("glimmet-sync"), FolderLock::Result::Acquired);
    FolderLock third(dir_);
    EXPECT_EQ(third.tryLock("x"), FolderLock::Result::Busy);
    EXPECT_EQ(third.detail(), "glimmet-sync, process " + std::to_string(::getpid()));
}

TEST_F(FolderLockTest, ReleasedWithTheObject)
{
    {
        FolderLock lock(dir_);
        ASSERT_EQ(lock.tryLock("a"), FolderLock::Result::Acquired);
    }
    FolderLock again(dir_);
    EXPECT_EQ(again.tryLock("b"), FolderLock::Result::Acquired);
}

TEST_F(FolderLockTest, FailsOnAMissingFolderOrALinkedLockFile)
{
    FolderLock missing(dir_ / "nope");
    EXPECT_EQ(missing.tryLock("a"), FolderLock::Result::Failed);
    EXPECT_FALSE(missing.detail().empty());

    // The lock file's name becomes a symlink to a path that does not exist; tryLock must fail
    // rather than follow it, and no file may appear at the link's target.
    fs::create_symlink(dir_ / "elsewhere", dir_ / ".glimmet.lock");
    FolderLock linked(dir_);
    EXPECT_EQ(linked.tryLock("a"), FolderLock::Result::Failed);
    EXPECT_FALSE(fs::exists(dir_ / "elsewhere"));
}

TEST_F(FolderLockTest, HolderTextIsOneLineWithoutControlCharacters)
{
    FolderLock first(dir_);
    ASSERT_EQ(first.tryLock("evil\x1b[2J\nname"), FolderLock::Result::Acquired);
    FolderLock second(dir_);
    ASSERT_EQ(second.tryLock("b"), FolderLock::Result::Busy);
    // The holder text is cut at its newline and the escape byte is dropped, so only "evil[2J" is
    // shown to the refused caller.
    EXPECT_EQ(second.detail(), "evil[2J");
}

} // namespace
} // namespace brevane::store
