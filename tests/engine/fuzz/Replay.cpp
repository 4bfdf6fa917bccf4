// Runs the fuzz target once on each file named, as libFuzzer runs a seed
// before it mutates any: the seeds, or an input a fuzzing run left behind,
// held to the target's checks with any compiler. A finding aborts.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[i]);
            return 1;
        }
        const std::vector<std::uint8_t> input {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("%d inputs run\n", argc - 1);
    return 0;
}
