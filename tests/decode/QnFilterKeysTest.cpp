/*
 * Checks the keyword filter against hand-written cases and a brute-force matcher, and checks that
 * its compiler and loader refuse input they cannot represent. Keyword lists pass through
 * compileKeywordBlock into a byte block, which QnFilterKeys loads and scans. Later tests alter
 * bytes of a compiled block to reach states that the compiler's own output does not show. The
 * random tests use fixed seeds, so a failure repeats.
 */
#include "lua_normal/QnFilterKeys.h"
#include "KeywordAutomaton.h"
#include "SharedData.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace {
using keywords::KeywordBlock;

// start and length count bytes, not characters, and are compared just when both sides found
// something.
struct Match {
    bool found;
    int start;
    int length;
    bool operator==(const Match& o) const {
        return found == o.found && (!found || (start == o.start && length == o.length));
    }
};

std::ostream& operator<<(std::ostream& os, const Match& m) {
    return m.found ? os << "match at " << m.start << " of " << m.length : os << "no match";
}

// The filter's answer by brute force: the keyword that ends first, the longest of
// those that end there.
Match naiveMatch(const std::vector<std::string>& list, const std::string& text, int from) {
    // Growing end one byte at a time makes the earliest end win; the size test keeps a keyword
    // from starting before from. With {"c", "abc"} on "abc", nothing ends at 1 or 2, both end at
    // 3, and the longer gives start 0, length 3. With from at the end of the text the loop does
    // not run.
    for (size_t end = static_cast<size_t>(from) + 1; end <= text.size(); ++end) {
        int best = 0;
        for (const std::string& k : list)
            if (!k.empty() && k.size() <= end - static_cast<size_t>(from) &&
                text.compare(end - k.size(), k.size(), k) == 0)
                best = std::max(best, static_cast<int>(k.size()));
        if (best)
            return {true, static_cast<int>(end) - best, best};
    }
    return {false, 0, 0};
}

class Automaton {
public:
    // Uses EXPECT because ASSERT returns from the function, which a constructor does not allow.
    explicit Automaton(const std::vector<std::string>& list) {
        std::string error;
        EXPECT_TRUE(keywords::compileKeywordBlock(list, &m_block, &error)) << error;
        EXPECT_TRUE(m_keys.initWithData(m_block.bytes.data(), m_block.bytes.size()));
    }
    Match check(const std::string& text, int from = 0) const {
        Match m{false, 0, 0};
        // check gets no length, so its text ends at the first zero byte, whereas naiveMatch reads
        // the full size. Texts compared between the two must therefore hold no zero byte.
        m.found = m_keys.check(text.c_str(), from, m.start, m.length);
        return m;
    }
    const KeywordBlock& block() const { return m_block; }

private:
    // Declared before m_keys, so the bytes are destroyed after the automaton loaded from them.
    KeywordBlock m_block;
    QnFilterKeys m_keys;
};

std::vector<std::string> readList(const std::string& path) {
    // Binary mode leaves line ends to readKeywordList, which handles both kinds itself.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    std::vector<std::string> list;
    std::string error;
    EXPECT_TRUE(keywords::readKeywordList(text.str(), &list, &error)) << error;
    return list;
}

// Both matchers face the same expectations, which also validates naiveMatch before the random test
// relies on it. Starting at 4 in "so bad and evil" skips "bad", which begins at 3, and finds
// "evil" at 11. In the last case the characters take three bytes each, hence start 6 and length 6.
TEST(QnFilterKeysTest, FindsTheKeywordThatEndsFirst) {
    const struct {
        std::vector<std::string> list;
        std::string text;
        int from;
        Match expected;
    } cases[] = {
        {{"bad", "evil"}, "so bad and evil", 0, {true, 3, 3}},
        {{"bad", "evil"}, "so bad and evil", 4, {true, 11, 4}},
        {{"bad"}, "at the end: bad", 0, {true, 12, 3}},
        {{"bad"}, "ends inside: ba", 0, {false, 0, 0}},
        {{"bad"}, "", 0, {false, 0, 0}},
        {{"bad"}, "bbad", 0, {true, 1, 3}},
        // A keyword inside a longer partial match, and a keyword that is the tail of one.
        {{"abcd", "bc"}, "xabce", 0, {true, 2, 2}},
        {{"abce", "bcd"}, "abcd", 0, {true, 1, 3}},
        {{"ab", "abc"}, "abc", 0, {true, 0, 2}},
        {{"c", "abc"}, "abc", 0, {true, 0, 3}},
        {{"abc", "c"}, "abc", 0, {true, 0, 3}},
        {{"aab"}, "aaab", 0, {true, 1, 3}},
        {{"下贱"}, "你下下贱", 0, {true, 6, 6}},
    };
    for (const auto& c : cases) {
        Automaton automaton(c.list);
        EXPECT_EQ(automaton.check(c.text, c.from), c.expected) << c.text;
        EXPECT_EQ(naiveMatch(c.list, c.text, c.from), c.expected) << c.text;
    }
}

TEST(QnFilterKeysTest, RealListAgreesWithBruteForce) {
    QN_SKIP_WITHOUT_SHARED_DATA("keywords/zh.txt");
    std::vector<std::string> list = readList(sharedDataPath("keywords/zh.txt"));
    // Stops here if the list came out empty or cut short, since the random picks below need
    // keywords to draw from.
    ASSERT_GT(list.size(), 300u);
    Automaton automaton(list);
    // Every keyword alone, then texts stitched from keyword pieces and filler.
    for (const std::string& k : list)
        EXPECT_EQ(automaton.check(k), naiveMatch(list, k, 0)) << k;
    // The last two entries are the first two bytes of the first one, so texts also contain broken
    // UTF-8 sequences.
    const std::vector<std::string> filler = {"你", "好", "a",  " ",    "8",
                                             "B",  "的", "妈", "\xE4", "\xBD"};
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        int pieces = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < pieces; ++i) {
            if (random() % 3 == 0) {
                const std::string& k = list[random() % list.size()];
                // Takes from one byte up to the whole keyword, which yields partial matches as
                // well as full ones and may cut a character in half.
                text += k.substr(0, 1 + random() % k.size());
            } else {
                text += filler[random() % filler.size()];
            }
        }
        // The range includes text.size() itself, where nothing is left to scan.
        int from = static_cast<int>(random() % (text.size() + 1));
        ASSERT_EQ(automaton.check(text, from), naiveMatch(list, text, from)) << text;
    }
}

TEST(QnFilterKeysTest, CompilerRefusesWhatTheLayoutCannotHold) {
    std::vector<std::string> list;
    KeywordBlock block;
    std::string error;
    const struct {
        std::string text;
        const char* error;
    } lists[] = {
        {"good\n\xC3\n", "line 2: not UTF-8"},
        {"ok\r\n\r\n" + std::string(256, 'x'), "line 3: longer than 255 bytes"},
        {std::string("a\0b", 3), "line 1: holds a zero byte"},
    };
    for (const auto& c : lists) {
        EXPECT_FALSE(keywords::readKeywordList(c.text, &list, &error));
        EXPECT_EQ(error, c.error);
    }
    // One state with a transition for each of 200 bytes.
    list.clear();
    // Starts at 1 because a keyword may not hold a zero byte. The shared "a" puts the 200
    // different second bytes on a single state.
    for (int b = 1; b <= 200; ++b)
        list.push_back(std::string("a") + static_cast<char>(b));
    EXPECT_FALSE(keywords::compileKeywordBlock(list, &block, &error));
    EXPECT_EQ(error, "a state needs 200 transitions, at most 127 fit");
    // 300 unrelated keywords of 250 bytes need more states than 16-bit targets name.
    list.clear();
    std::mt19937 random(3);
    // 300 times 250 is 75000 bytes, and random words share so few leading letters that the states
    // stay above the limit.
    for (int i = 0; i < 300; ++i) {
        std::string k;
        for (int j = 0; j < 250; ++j)
            k += static_cast<char>('a' + random() % 26);
        list.push_back(k);
    }
    EXPECT_FALSE(keywords::compileKeywordBlock(list, &block, &error));
    // The count in the message depends on the random words, so just the fixed part is compared.
    EXPECT_NE(error.find("at most 65280 fit"), std::string::npos) << error;
}

TEST(QnFilterKeysTest, ReadsLinesOfTheList) {
    std::vector<std::string> list;
    std::string error;
    ASSERT_TRUE(keywords::readKeywordList("one\r\ntwo\n\nthree", &list, &error));
    EXPECT_EQ(list, (std::vector<std::string>{"one", "two", "three"}));
}

TEST(QnFilterKeysTest, RefusesBlocksThatDoNotHoldTheirLayout) {
    Automaton automaton({"bad", "evil"});
    const std::vector<unsigned char>& good = automaton.block().bytes;
    // Takes the bytes by value, so each damaged copy leaves good intact. True means the load
    // failed; the check inside also requires that nothing matches afterwards.
    auto refused = [](std::vector<unsigned char> bytes) {
        QnFilterKeys keys;
        bool ok = keys.initWithData(bytes.data(), bytes.size());
        // A refused automaton has no keywords.
        int start, length;
        EXPECT_FALSE(keys.check("bad", 0, start, length));
        return !ok;
    };
    std::vector<unsigned char> shorter(good.begin(), good.end() - 1);
    EXPECT_TRUE(refused(shorter));
    EXPECT_TRUE(refused(std::vector<unsigned char>(good.begin(), good.begin() + 100)));
    std::vector<unsigned char> badRoot = good;
    // Root values start at byte 8, four bytes each with the lowest first. Offset + 2 is the third
    // byte, so 1 there adds 0x10000.
    badRoot[8 + 4 * 'b' + 2] = 1; // a root value above 0xFFFF
    EXPECT_TRUE(refused(badRoot));
    std::vector<unsigned char> badState = good;
    // The state words follow the 1024 bytes of root values; + 3 picks the highest byte of state
    // 1's word.
    badState[8 + 1024 + 4 * 1 + 3] = 0x7F; // state 1's transitions far past the end
    EXPECT_TRUE(refused(badState));
    // States out of range restart at state 0.
    QnFilterKeys keys;
    ASSERT_TRUE(keys.initWithData(good.data(), good.size()));
    // The byte is used up by the restart: the result is 0, not the state that 'b' leads to from 0.
    EXPECT_EQ(keys.getNext(-1, 'b'), 0);
    EXPECT_EQ(keys.getNext(keys.getStateCount(), 'b'), 0);
    EXPECT_GT(keys.getNext(0, 'b'), 0);
}

// The scan over a block whose values point outside the automaton follows getNext step
// by step: a state past the end restarts at 0, a keyword of length 0 is none.
TEST(QnFilterKeysTest, ScanFollowsGetNextOverOddTargets) {
    Automaton automaton({"bad", "evil", "bead"});
    std::vector<unsigned char> bytes = automaton.block().bytes;
    const uint32_t states = bytes[0] | bytes[1] << 8 | bytes[2] << 16;
    const uint32_t transitions = bytes[4] | bytes[5] << 8 | bytes[6] << 16;
    // The targets lie behind the header, the root values, one word per state and the transition
    // bytes padded to a multiple of 8; 9 transitions would take 16 bytes.
    const size_t targets = 8 + 1024 + 4 * states + (transitions + 7) / 8 * 8;
    ASSERT_GE(transitions, 2u);
    const uint16_t odd[] = {static_cast<uint16_t>(states + 3), 0xFF00};
    for (int i = 0; i < 2; ++i) {
        bytes[targets + 2 * i] = odd[i] & 0xFF;
        bytes[targets + 2 * i + 1] = odd[i] >> 8;
    }
    QnFilterKeys keys;
    ASSERT_TRUE(keys.initWithData(bytes.data(), bytes.size()));
    std::mt19937 random(5);
    for (int n = 0; n < 2000; ++n) {
        std::string text;
        // These seven letters are the ones used in the three keywords, so random texts often enter
        // the automaton.
        for (int i = 0; i < 12; ++i)
            text += "abdeilv"[random() % 7];
        Match walked{false, 0, 0};
        int state = 0;
        for (int pos = 0; pos < static_cast<int>(text.size()) && !walked.found; ++pos) {
            state = keys.getNext(state, static_cast<unsigned char>(text[pos]));
            if (state < 0)
                walked = {true, pos + 1 + state, -state};
        }
        Match scanned{false, 0, 0};
        scanned.found = keys.check(text.c_str(), 0, scanned.start, scanned.length);
        EXPECT_EQ(scanned, walked) << text;
    }
}
} // namespace
