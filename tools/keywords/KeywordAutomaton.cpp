/*
 * Builds a byte-wise keyword matcher (an Aho-Corasick automaton) and packs it into a flat block.
 * readKeywordList splits and checks a text list; compileKeywordBlock fills a Trie, links it,
 * numbers the nodes where no keyword ends as states, derives each state's transitions from its
 * suffix state and writes the tables. Linking must follow the last insert. Numbering and
 * transitions must keep the breadth-first order, because each state builds on a shallower one that
 * has to be finished first.
 */
#include "KeywordAutomaton.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <utility>

namespace keywords {
namespace {

// Base of the values that report a keyword: one of 3 bytes gives 0xFF03. With lengths up to 255
// the sum still fits in 16 bits.
constexpr uint32_t kComplete = 0xFF00;

// Stands for one byte string that begins a keyword. Children and fail are indexes into the Trie's
// vector, where 0 is the root.
struct TrieNode {
    std::vector<std::pair<unsigned char, int>> children;
    // The node of the longest proper suffix of this node's text that is also in the trie; 0 if
    // only the empty one is.
    int fail = 0;
    int depth = 0;
    // Length of the longest keyword that ends here (0: none); such nodes are never
    // entered, the scan reports the keyword instead.
    int out = 0;
    // A keyword was inserted that ends exactly here, whereas out may also come from a suffix.
    bool terminal = false;
};

class Trie {
public:
    Trie() : m_nodes(1) {}

    void insert(const std::string& keyword) {
        int node = 0;
        for (unsigned char b : keyword) {
            // With "ab" present, "abc" adds nothing. This holds only when shorter keywords are
            // inserted first, which the caller's sort ensures.
            if (m_nodes[node].terminal)
                return; // a shorter keyword is always found first
            int next = child(node, b);
            if (next < 0) {
                next = static_cast<int>(m_nodes.size());
                // Growth may move the nodes, so they are addressed by index here and no reference
                // is held across this call.
                m_nodes.emplace_back();
                m_nodes[next].depth = m_nodes[node].depth + 1;
                m_nodes[node].children.emplace_back(b, next);
            }
            node = next;
        }
        m_nodes[node].terminal = true;
    }

    int child(int node, unsigned char b) const {
        for (const auto& c : m_nodes[node].children)
            if (c.first == b)
                return c.second;
        return -1;
    }

    // Failure links and outputs, breadth first; returns the nodes in that order.
    std::vector<int> link() {
        std::vector<int> order;
        std::deque<int> queue = {0};
        while (!queue.empty()) {
            int node = queue.front();
            queue.pop_front();
            order.push_back(node);
            for (const auto& c : m_nodes[node].children) {
                TrieNode& next = m_nodes[c.second];
                // Children of the root link to the root. Searching from the root would find the
                // child itself and make it its own suffix.
                next.fail = node == 0 ? 0 : suffixChild(m_nodes[node].fail, c.first);
                // The node's own keyword is the longest; failing that, one that ends as a suffix
                // is inherited. With "bc" and "abcd", node "abc" links to "bc" and gets out 2. The
                // linked node is shallower, so its out is already final.
                next.out = next.terminal ? next.depth : m_nodes[next.fail].out;
                queue.push_back(c.second);
            }
        }
        return order;
    }

    const TrieNode& operator[](int node) const { return m_nodes[node]; }
    size_t size() const { return m_nodes.size(); }

private:
    // The node for the longest suffix of (node's text + b) in the trie.
    int suffixChild(int node, unsigned char b) const {
        // Tries ever shorter suffixes until one can be extended by b. The root is the last to be
        // tried, and without the test for it the loop would not end, as its link is itself.
        for (;;) {
            int next = child(node, b);
            if (next >= 0)
                return next;
            if (node == 0)
                return 0;
            node = m_nodes[node].fail;
        }
    }

    std::vector<TrieNode> m_nodes;
};

// Explicit transitions of one state: those whose value differs from the root table.
using Transitions = std::vector<std::pair<unsigned char, uint16_t>>;

void put32(std::vector<unsigned char>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

const char* keywordProblem(const std::string& keyword) {
    if (keyword.size() > static_cast<size_t>(kMaxKeywordLength))
        return "longer than 255 bytes";
    if (keyword.find('\0') != std::string::npos)
        return "holds a zero byte";
    return nullptr;
}

bool isUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        // Continuation bytes by lead byte: 0xC3 needs one, 0xE4 two, 0xF0 three. A byte that
        // cannot lead also lands on 3 and is turned down by the next test.
        size_t extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : 3;
        // The length test keeps the loop below from reading past the end.
        if ((b & 0xC0) == 0x80 || b >= 0xF8 || s.size() - i - 1 < extra)
            return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

} // namespace

bool readKeywordList(const std::string& text, std::vector<std::string>* keywords,
                     std::string* error) {
    size_t start = 0;
    int line = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // Blank lines count too, so that an error names the line as an editor shows it.
        ++line;
        std::string keyword = text.substr(start, end - start);
        start = end + 1;
        if (!keyword.empty() && keyword.back() == '\r')
            keyword.pop_back();
        if (keyword.empty())
            continue;
        const char* problem = isUtf8(keyword) ? keywordProblem(keyword) : "not UTF-8";
        if (problem) {
            *error = "line " + std::to_string(line) + ": " + problem;
            return false;
        }
        keywords->push_back(std::move(keyword));
    }
    return true;
}

bool compileKeywordBlock(const std::vector<std::string>& keywords, KeywordBlock* block,
                         std::string* error) {
    std::vector<const std::string*> sorted;
    for (const std::string& keyword : keywords) {
        if (const char* problem = keywordProblem(keyword)) {
            *error = "keyword \"" + keyword.substr(0, 40) + "\": " + problem;
            return false;
        }
        if (!keyword.empty())
            sorted.push_back(&keyword);
    }
    // Shorter keywords first, so that a keyword with a keyword as its prefix adds nothing.
    std::stable_sort(sorted.begin(), sorted.end(), [](const std::string* a, const std::string* b) {
        return a->size() < b->size();
    });
    Trie trie;
    for (const std::string* keyword : sorted)
        trie.insert(*keyword);
    std::vector<int> order = trie.link();

    // States: the nodes where no keyword ends, numbered breadth first from the root.
    std::vector<int> stateOf(trie.size(), -1);
    std::vector<int> states;
    for (int node : order) {
        if (trie[node].out != 0)
            continue;
        // The root is first in the order and has no output, since empty keywords were left out. It
        // is therefore state 0, the value that stands for no match in progress.
        stateOf[node] = static_cast<int>(states.size());
        states.push_back(node);
    }
    if (states.size() > static_cast<size_t>(kMaxStates)) {
        *error = "the list needs " + std::to_string(states.size()) + " states, at most " +
                 std::to_string(kMaxStates) + " fit";
        return false;
    }
    // The 16-bit target for entering a node: its state number, or 0xFF00 plus the keyword length.
    // stateOf is -1 for nodes with an output and is not read for them.
    auto valueOf = [&](int node) {
        return static_cast<uint16_t>(trie[node].out
                                         ? kComplete + static_cast<uint32_t>(trie[node].out)
                                         : static_cast<uint32_t>(stateOf[node]));
    };
    uint16_t root[256];
    for (int b = 0; b < 256; ++b) {
        int next = trie.child(0, static_cast<unsigned char>(b));
        root[b] = next < 0 ? 0 : valueOf(next);
    }

    // A state goes where its longest suffix state goes, except for its own children;
    // only the values that differ from the root table are stored.
    std::vector<Transitions> transitions(states.size());
    size_t total = 0;
    // Starts at 1 because the root's transitions are the root table itself; its own list stays
    // empty.
    for (size_t s = 1; s < states.size(); ++s) {
        const TrieNode& node = trie[states[s]];
        uint16_t next[256];
        std::copy(root, root + 256, next);
        // The suffix state has a lower number, so its list is complete. It is sure to be a state:
        // had its node an output, this node would have inherited it and not be a state either.
        for (const auto& t : transitions[static_cast<size_t>(stateOf[node.fail])])
            next[t.first] = t.second;
        // Own children come last to override the suffix's values, as they continue the longer
        // match. With "bd" and "abc", state "ab" inherits d from "b" and adds c, so it stores two
        // transitions.
        for (const auto& c : node.children)
            next[c.first] = valueOf(c.second);
        Transitions& own = transitions[s];
        for (int b = 0; b < 256; ++b)
            if (next[b] != root[b])
                own.emplace_back(static_cast<unsigned char>(b), next[b]);
        if (own.size() > static_cast<size_t>(kMaxTransitionsPerState)) {
            *error = "a state needs " + std::to_string(own.size()) + " transitions, at most " +
                     std::to_string(kMaxTransitionsPerState) + " fit";
            return false;
        }
        total += own.size();
    }
    // An offset has 24 bits in the state table.
    if (total >= (1u << 24)) {
        *error = "the list needs " + std::to_string(total) + " transitions, fewer than 2^24 fit";
        return false;
    }

    // The block is first touched here, after the limit checks, so a failed call leaves it as it
    // was.
    std::vector<unsigned char>& out = block->bytes;
    out.clear();
    put32(out, static_cast<uint32_t>(states.size()));
    put32(out, static_cast<uint32_t>(total));
    for (uint16_t v : root)
        put32(out, v);
    uint32_t offset = 0;
    for (const Transitions& own : transitions) {
        // Two transitions at offset 5 give 0x502. The limit of 127 keeps the count inside the low
        // byte.
        put32(out, offset << 8 | static_cast<uint32_t>(own.size()));
        offset += static_cast<uint32_t>(own.size());
    }
    for (const Transitions& own : transitions)
        for (const auto& t : own)
            out.push_back(t.first);
    // 13 transitions get 3 bytes of padding; the outer modulo turns 8 into 0 when the total is
    // already a multiple of 8.
    out.resize(out.size() + (8 - total % 8) % 8, 0);
    // Walks the lists in the same order as the bytes above, so that target i belongs to byte i.
    for (const Transitions& own : transitions)
        for (const auto& t : own) {
            out.push_back(static_cast<unsigned char>(t.second));
            out.push_back(static_cast<unsigned char>(t.second >> 8));
        }
    block->states = static_cast<int>(states.size());
    block->transitions = static_cast<int>(total);
    return true;
}

} // namespace keywords
