// The libFuzzer entry; GLIMMET_FUZZ_HARNESS names the harness function it drives.
#include "fuzz/harness/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    GLIMMET_FUZZ_HARNESS(data, size);
    return 0;
}
