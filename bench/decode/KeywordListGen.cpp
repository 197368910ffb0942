// Writes the benchmark's list of 10,000 keywords: the real Chinese list first, then
// made-up words of two or three common Chinese characters and of four to seven Latin
// letters, as a large chat filter holds them.
#include "Utf8.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
constexpr size_t kKeywords = 10000;
constexpr unsigned kCommonCharacters = 3000; // from U+4E00

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <real list> <output>\n", argv[0]);
        return 2;
    }
    std::ifstream real(argv[1]);
    std::vector<std::string> list;
    std::set<std::string> seen;
    for (std::string line; std::getline(real, line);)
        if (!line.empty() && seen.insert(line).second)
            list.push_back(line);
    std::mt19937 random(17);
    while (list.size() < kKeywords) {
        std::string k;
        unsigned kind = random() % 10;
        if (kind < 7) {
            for (unsigned i = 0, n = kind < 4 ? 2 : 3; i < n; ++i)
                k += utf8Of(0x4E00 + random() % kCommonCharacters);
        } else {
            for (unsigned i = 0, n = 4 + random() % 4; i < n; ++i)
                k += static_cast<char>('a' + random() % 26);
        }
        if (seen.insert(k).second)
            list.push_back(k);
    }
    std::ofstream out(argv[2], std::ios::trunc);
    for (const std::string& k : list)
        out << k << '\n';
    return out ? 0 : 1;
}
