// Takes an output folder's lock, says so on stdout, and holds it until killed:
// lock_holder <folder> [<holder name>].
#include "core/store/folder_lock.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3)
        return 2;
    brevane::store::FolderLock lock(argv[1]);
    if (lock.tryLock(argc == 3 ? argv[2] : "the test's lock holder") != brevane::store::FolderLock::Result::Acquired)
        return 1;
    std::puts("locked");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
