// qn_cspx <description> <out.cspx>   builds an animation file
// qn_cspx --dump <file.cspx>         prints the description of one
#include "CspxBuilder.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

bool readFile(const char* path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // An empty file gives an empty string and still counts as read; only a failed open returns
    // false.
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <description> <out.cspx> | --dump <file.cspx>\n", argv[0]);
        return 2;
    }
    // The flag is recognised in first place only, and it decides which argument names the input
    // file. Exit codes are 2 for wrong usage, 1 for a failed step and 0 for success.
    const bool dump = std::string(argv[1]) == "--dump";
    std::string input, error;
    if (!readFile(dump ? argv[2] : argv[1], input)) {
        std::fprintf(stderr, "cannot read %s\n", dump ? argv[2] : argv[1]);
        return 1;
    }
    if (dump) {
        std::string text;
        if (!cspx::dumpCspx(std::vector<uint8_t>(input.begin(), input.end()), text, error)) {
            std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
            return 1;
        }
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    std::vector<uint8_t> bytes;
    // The output is opened only after the build succeeds, since opening truncates: a bad
    // description leaves an existing file as it was.
    if (!cspx::buildCspx(input, bytes, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open already puts the stream in its fail state and makes write do nothing, so
    // opening needs no test of its own.
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
