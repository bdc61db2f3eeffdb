// The libFuzzer entry; GLIMMET_FUZZ_HARNESS names the harness function it drives and
// GLIMMET_FUZZ_MAX_LEN the longest input it is given.
#include "fuzz/harness/harness.h"

#include <cstring>
#include <string>
#include <vector>

// libFuzzer tries inputs of at most 4 KB unless told, far short of the caps where inputs
// turn dangerous: give the harness its own length unless the command line names one.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0)
            return 0;
    static std::string maxLen = "-max_len=" + std::to_string(GLIMMET_FUZZ_MAX_LEN);
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, maxLen.data());
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    GLIMMET_FUZZ_HARNESS(data, size);
    return 0;
}
