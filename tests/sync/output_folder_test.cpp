/*
 * Checks that absoluteFolder gives one form for one folder: a trailing slash is dropped, "." and
 * ".." are resolved, a relative path starts from the current directory, and the root stays as it
 * is.
 */
#include "cli/sync/output_folder.h"

#include <gtest/gtest.h>

namespace brevane::sync {
namespace {

namespace fs = std::filesystem;

TEST(AbsoluteFolder, MakesTheSamePathForTheSameFolder)
{
    EXPECT_EQ(absoluteFolder("/a/b/"), fs::path("/a/b"));
    EXPECT_EQ(absoluteFolder("/a/./c/../b"), fs::path("/a/b"));
    EXPECT_EQ(absoluteFolder("rel"), fs::current_path() / "rel");
    EXPECT_EQ(absoluteFolder("/"), fs::path("/"));
}

} // namespace
} // namespace brevane::sync
