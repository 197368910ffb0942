// qn_jitcode: scrambles LuaJIT bytecode for the script packages (or restores it with
// --decode), so that the client's loaders restore it with jit_decode.
//   qn_jitcode [--key HEX] [--decode] INPUT OUTPUT
#include "script_support/JitCode.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Returns 2, the exit code for a bad command line; main returns 1 when a file or its data fails.
int usage() {
    fprintf(stderr, "usage: qn_jitcode [--key HEX] [--decode] INPUT OUTPUT\n");
    return 2;
}

bool readFile(const char* path, std::vector<unsigned char>& data) {
    // Binary mode keeps platforms that translate line ends from altering the bytecode.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeFile(const char* path, const std::vector<unsigned char>& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    bool decode = false;
    const char* paths[2] = {nullptr, nullptr};
    int npaths = 0;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--decode") == 0) {
            decode = true;
        } else if (strcmp(argv[i], "--key") == 0 && i + 1 < argc) {
            char* end = nullptr;
            // The whole argument must be hex: "1Fg" leaves end at the g and is refused. The range
            // is tested before the cast, which would otherwise drop high bits and turn 100000001
            // into 1 where unsigned long has 64 bits. The key is set here, during argument
            // parsing, so it is in place before data is converted.
            unsigned long key = strtoul(argv[++i], &end, 16);
            if (!end || *end || key > 0xFFFFFFFFul ||
                !setJitScrambleKey(static_cast<uint32_t>(key))) {
                fprintf(stderr, "qn_jitcode: unusable key %s\n", argv[i]);
                return 2;
            }
        } else if (npaths < 2) {
            // The first plain argument is the input, the second the output; options may stand
            // before, between or after them.
            paths[npaths++] = argv[i];
        } else {
            return usage();
        }
    }
    if (npaths != 2)
        return usage();

    std::vector<unsigned char> data;
    if (!readFile(paths[0], data)) {
        fprintf(stderr, "qn_jitcode: cannot read %s\n", paths[0]);
        return 1;
    }
    int changed =
        decode ? jit_decode(data.data(), data.size()) : jit_encode(data.data(), data.size());
    // A zero result is reported as input in the wrong state. The test comes before writeFile,
    // which truncates its target, so refused input leaves an existing output file alone.
    if (!changed) {
        fprintf(stderr, "qn_jitcode: %s is not %s LuaJIT bytecode\n", paths[0],
                decode ? "scrambled" : "plain");
        return 1;
    }
    if (!writeFile(paths[1], data)) {
        fprintf(stderr, "qn_jitcode: cannot write %s\n", paths[1]);
        return 1;
    }
    return 0;
}
