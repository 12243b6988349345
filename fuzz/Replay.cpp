// Runs a fuzz harness once over every file named on the command line (folders are walked), the way
// libFuzzer replays its corpus, so the sanitizer build can check the seeds without libFuzzer. Inputs
// longer than the fuzzing runs allow are cut the same way.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
constexpr std::size_t kMaxLen = 16384; // -max_len of tools/fuzz

void replay(const std::filesystem::path& file, std::size_t& count) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() > kMaxLen) bytes.resize(kMaxLen);
    // An owned copy: the harness may not read past the end without the sanitizer seeing it.
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(copy.data(), copy.size());
    ++count;
}
} // namespace

int main(int argc, char** argv) {
    std::size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file()) replay(e.path(), count);
        } else if (std::filesystem::is_regular_file(p)) {
            replay(p, count);
        }
    }
    std::printf("%zu inputs\n", count);
    return 0;
}
