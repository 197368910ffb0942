// "filterKeys" over 1 MB of mixed Chinese and Latin chat text with a list of 10,000
// keywords, against a naive scan of the same list (each keyword searched in turn) and
// against a dense table with exactly one table step per byte, the automaton's ideal.
// The text holds no keyword but one at its very end, so every scan reads all of it.
#include "PeerRatio.h"
#include "Utf8.h"

#include "lua_normal/LuaTextFunctions.h"
#include "lua_normal/QnFilterKeys.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <lua.hpp>
#include <random>
#include <string>
#include <vector>

// The compiled block that the benchmark links (see CMakeLists.txt).
extern "C" const unsigned char filterData[];

namespace {
constexpr size_t kTextBytes = 1 << 20;
const char* const kLastKeyword = "仆街";

std::vector<std::string> readList() {
    std::ifstream file(QN_BENCH_KEYWORD_LIST);
    std::vector<std::string> list;
    for (std::string line; std::getline(file, line);)
        if (!line.empty())
            list.push_back(line);
    return list;
}

// Chat-like text from the same characters as the keywords, with every keyword that
// occurs by chance broken by blanking its last character.
std::string makeText(const QnFilterKeys& keys) {
    std::mt19937 random(23);
    std::string text;
    while (text.size() < kTextBytes) {
        unsigned kind = random() % 20;
        if (kind < 12) {
            text += utf8Of(0x4E00 + random() % 4000);
        } else if (kind < 17) {
            for (unsigned i = 0, n = 2 + random() % 6; i < n; ++i)
                text += static_cast<char>('a' + random() % 26);
            text += ' ';
        } else {
            text += "0123456789,.!? "[random() % 15];
        }
    }
    int start, length;
    for (int from = 0; keys.check(text.c_str(), from, start, length); from = start) {
        size_t last = static_cast<size_t>(start + length - 1);
        while (last > static_cast<size_t>(start) && (text[last] & 0xC0) == 0x80)
            --last;
        for (size_t i = last; i < static_cast<size_t>(start + length); ++i)
            text[i] = ' ';
    }
    return text + kLastKeyword;
}

struct Fixture {
    static Fixture& shared() {
        static Fixture fixture;
        return fixture;
    }
    std::vector<std::string> list = readList();
    const QnFilterKeys& keys = QnFilterKeys::sharedFilterKeys();
    std::string text = makeText(keys);
    lua_State* L = luaL_newstate();
    int textRef;

    Fixture() {
        lua_pushlstring(L, text.data(), text.size());
        textRef = luaL_ref(L, LUA_REGISTRYINDEX);
    }
};

// The match the naive scan finds: the keyword that ends first.
size_t naiveFirstEnd(const std::vector<std::string>& list, const std::string& text) {
    size_t best = std::string::npos;
    for (const std::string& k : list) {
        const void* hit = memmem(text.data(), text.size(), k.data(), k.size());
        if (!hit)
            continue;
        size_t end = static_cast<size_t>(static_cast<const char*>(hit) - text.data()) + k.size();
        if (end < best)
            best = end;
    }
    return best;
}

void BM_FilterKeys(benchmark::State& state) {
    Fixture& f = Fixture::shared();
    lua_State* L = f.L;
    for (auto _ : state) {
        lua_pushcfunction(L, QnLuaFilterKeys);
        lua_rawgeti(L, LUA_REGISTRYINDEX, f.textRef);
        lua_call(L, 1, 2);
        if (!lua_toboolean(L, -2))
            state.SkipWithError("the keyword at the end was not found");
        lua_settop(L, 0);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.text.size()));
}

void BM_NaiveScan(benchmark::State& state) {
    Fixture& f = Fixture::shared();
    for (auto _ : state) {
        size_t end = naiveFirstEnd(f.list, f.text);
        if (end != f.text.size())
            state.SkipWithError("the keyword at the end was not found");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.text.size()));
}

// One table step per byte: every (state, byte) pair answered in a dense table.
void BM_DenseTableScan(benchmark::State& state) {
    Fixture& f = Fixture::shared();
    const int states = f.keys.getStateCount();
    std::vector<int> table(static_cast<size_t>(states) * 256);
    for (int s = 0; s < states; ++s)
        for (int b = 0; b < 256; ++b)
            table[static_cast<size_t>(s) * 256 + static_cast<size_t>(b)] =
                f.keys.getNext(s, static_cast<unsigned char>(b));
    for (auto _ : state) {
        int s = 0;
        size_t i = 0;
        for (; i < f.text.size() && s >= 0; ++i)
            s = table[static_cast<size_t>(s) * 256 + static_cast<unsigned char>(f.text[i])];
        benchmark::DoNotOptimize(i);
        if (s >= 0)
            state.SkipWithError("the keyword at the end was not found");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.text.size()));
}

BENCHMARK(BM_FilterKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NaiveScan)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_DenseTableScan)->Unit(benchmark::kMillisecond);

// How many transition bytes the automaton compares per text byte on average.
void printTransitionsPerByte(const Fixture& f) {
    const unsigned char* stateTable = filterData + 8 + 256 * 4;
    long compared = 0;
    int s = 0;
    for (unsigned char b : f.text) {
        compared += static_cast<int8_t>(stateTable[4 * static_cast<size_t>(s)]);
        s = f.keys.getNext(s, b);
        if (s < 0)
            break;
    }
    const size_t dense = static_cast<size_t>(f.keys.getStateCount()) * 256 * sizeof(int);
    std::cout << "keywords: " << f.list.size() << ", states: " << f.keys.getStateCount()
              << ", text: " << f.text.size() << " bytes, transition bytes compared per text byte: "
              << static_cast<double>(compared) / static_cast<double>(f.text.size()) << std::endl
              << "memory: filter tables " << f.keys.getTableBytes() << " bytes, dense table "
              << dense << " bytes, ratio "
              << static_cast<double>(f.keys.getTableBytes()) / static_cast<double>(dense)
              << std::endl;
}
} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    printTransitionsPerByte(Fixture::shared());
    PeerRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSpeedup("BM_FilterKeys", "BM_NaiveScan/iterations:2");
    reporter.printSpeedup("BM_FilterKeys", "BM_DenseTableScan");
    benchmark::Shutdown();
    return 0;
}
