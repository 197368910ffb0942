/*
 * Validates a keyword block, expands it into a table of 16-bit next values and scans text with
 * that table. initWithData checks the counts and ranges and sets the pointers before it calls
 * buildClassTable, which relies on both. After that check reads only the table, while getNext
 * walks the block itself. A value below kComplete is a next state; from kComplete upwards the low
 * byte is a keyword's length, so 0xFF05 ends a keyword of 5 bytes.
 */
#include "lua_normal/QnFilterKeys.h"

#include "lua_normal/QnLittleEndian.h"
#include "stage/platform/Log.h"

#include <algorithm>
#include <cstring>

// The keyword block of the program, defined by the source that qn_keywords generates
// (tools/keywords); weak so that a program without a keyword list still links.
extern "C" {
extern const unsigned char filterData[] __attribute__((weak));
extern const unsigned int filterDataLength __attribute__((weak));
}

namespace {
const char* const kTag = "QN_FILTER";
constexpr uint32_t kComplete = 0xFF00;
constexpr size_t kHeaderBytes = 8;
constexpr size_t kRootBytes = 256 * 4;

uint32_t read32(const unsigned char* p) {
    return static_cast<uint32_t>(qnReadLittleEndian(p, 4));
}

bool refuse(const char* cause) {
    stage::logPrint(stage::LOG_ERROR, kTag, "keyword block refused: %s", cause);
    return false;
}
} // namespace

bool QnFilterKeys::initWithData(const unsigned char* block, size_t length) {
    if (!block || length < kHeaderBytes + kRootBytes)
        return refuse("shorter than its header");
    uint64_t states = read32(block);
    uint64_t transitions = read32(block + 4);
    // The transition bytes are padded to a multiple of 8 and followed by two bytes per target, so
    // 10 transitions take 16 + 20 bytes. The 32-bit counts are summed in 64 bits, so the total
    // cannot wrap.
    uint64_t needed =
        kHeaderBytes + kRootBytes + 4 * states + (transitions + 7) / 8 * 8 + 2 * transitions;
    if (states == 0 || states > 0x7FFFFFFF || needed > length)
        return refuse("shorter than its header says");
    const unsigned char* root = block + kHeaderBytes;
    // Table cells hold 16 bits, so a larger root value would lose its upper part there.
    for (int b = 0; b < 256; ++b)
        if (read32(root + 4 * b) > 0xFFFF)
            return refuse("a root value out of range");
    const unsigned char* table = root + kRootBytes;
    for (uint64_t s = 0; s < states; ++s) {
        uint32_t entry = read32(table + 4 * s);
        // The low byte is a signed count and the upper 24 bits are the index of the first
        // transition: 0x000502 means two transitions from index 5. With a count of zero or below,
        // the state takes the root value for every byte.
        int count = static_cast<int8_t>(entry & 0xFF);
        if (count > 0 && (entry >> 8) + static_cast<uint64_t>(count) > transitions)
            return refuse("a state's transitions out of range");
    }
    m_pRoot = root;
    m_pStates = table;
    m_pBytes = table + 4 * states;
    m_pTargets = m_pBytes + (transitions + 7) / 8 * 8;
    m_nStates = static_cast<int>(states);
    buildClassTable();
    return true;
}

void QnFilterKeys::buildClassTable() {
    const uint32_t states = static_cast<uint32_t>(m_nStates);
    // Each byte's column: its root value and, in state order, the states whose own
    // transition on it leads elsewhere. Equal columns make one class.
    std::vector<uint32_t> starts(257, 0);
    // Visits the transitions that differ from the root value. The counting pass and the filling
    // pass must see the same set, because the first sizes the space that the second writes to.
    auto eachTransition = [&](auto&& visit) {
        for (uint32_t s = 0; s < states; ++s) {
            const uint32_t entry = read32(m_pStates + 4 * static_cast<size_t>(s));
            const int count = static_cast<int8_t>(entry & 0xFF);
            for (int i = 0; i < count; ++i) {
                const size_t at = (entry >> 8) + static_cast<size_t>(i);
                const unsigned char b = m_pBytes[at];
                const uint32_t v =
                    static_cast<uint32_t>(qnReadLittleEndian(m_pTargets + 2 * at, 2));
                if (v != read32(m_pRoot + 4 * b))
                    visit(s, b, v);
            }
        }
    };
    eachTransition([&](uint32_t, unsigned char b, uint32_t) { ++starts[b + 1]; });
    // Running sums turn the counts into offsets, so byte b owns pairs starts[b] up to starts[b +
    // 1]. Counts of 2, 0 and 3 for the first three bytes give the offsets 0, 2, 2, 5.
    for (int b = 0; b < 256; ++b)
        starts[b + 1] += starts[b];
    std::vector<uint64_t> pairs(starts[256]);
    std::vector<uint32_t> fill(starts.begin(), starts.end() - 1);
    eachTransition([&](uint32_t s, unsigned char b, uint32_t v) {
        // The state sits above the 16 bits of the value: state 3 with value 7 is stored as
        // 0x30007.
        pairs[fill[b]++] = static_cast<uint64_t>(s) << 16 | v;
    });
    auto sameColumn = [&](int a, int b) {
        return read32(m_pRoot + 4 * a) == read32(m_pRoot + 4 * b) &&
               std::equal(pairs.begin() + starts[a], pairs.begin() + starts[a + 1],
                          pairs.begin() + starts[b], pairs.begin() + starts[b + 1]);
    };
    int representative[256];
    m_nClasses = 0;
    for (int b = 0; b < 256; ++b) {
        int c = 0;
        while (c < m_nClasses && !sameColumn(representative[c], b))
            ++c;
        if (c == m_nClasses)
            representative[m_nClasses++] = b;
        // There are at most 256 classes, so the highest number, 255, still fits in a byte.
        m_class[b] = static_cast<unsigned char>(c);
    }
    // A state number past the automaton goes to the extra row, which restarts at 0 on
    // any byte as getNext does.
    // A complete value of length 0 is no keyword: negated, it reads as state 0.
    auto target = [&](uint32_t v) {
        if (v < kComplete)
            return v < states ? v : states;
        return (v & 0xFF) ? v : 0u;
    };
    const size_t classes = static_cast<size_t>(m_nClasses);
    m_table.assign((states + 1) * classes, 0);
    // Root values fill each state's row first; the state's own transitions then overwrite the
    // cells where they differ, so this order matters.
    for (uint32_t s = 0; s < states; ++s)
        for (size_t c = 0; c < classes; ++c)
            m_table[s * classes + c] =
                static_cast<uint16_t>(target(read32(m_pRoot + 4 * representative[c])));
    eachTransition([&](uint32_t s, unsigned char b, uint32_t v) {
        m_table[s * classes + m_class[b]] = static_cast<uint16_t>(target(v));
    });
}

int QnFilterKeys::getNext(int state, unsigned char b) const {
    if (state < 0 || state >= m_nStates)
        return 0;
    uint32_t entry = read32(m_pStates + 4 * static_cast<size_t>(state));
    int count = static_cast<int8_t>(entry & 0xFF);
    uint32_t v;
    // The search covers only this state's own bytes. The position of a hit counts from m_pBytes,
    // so the same index finds its target.
    const void* hit =
        count > 0 ? std::memchr(m_pBytes + (entry >> 8), b, static_cast<size_t>(count)) : nullptr;
    if (hit) {
        size_t i = static_cast<size_t>(static_cast<const unsigned char*>(hit) - m_pBytes);
        v = static_cast<uint32_t>(qnReadLittleEndian(m_pTargets + 2 * i, 2));
    } else {
        v = read32(m_pRoot + 4 * b);
    }
    return v < kComplete ? static_cast<int>(v) : -static_cast<int>(v & 0xFF);
}

bool QnFilterKeys::check(const char* text, int from, int& start, int& length) const {
    // The table is empty until a block has been accepted, and m_class alone could not be used to
    // scan.
    if (m_table.empty())
        return false;
    const uint16_t* table = m_table.data();
    const size_t classes = static_cast<size_t>(m_nClasses);
    size_t state = 0;
    for (int pos = from; text[pos];) {
        const uint32_t v = table[state * classes + m_class[static_cast<unsigned char>(text[pos])]];
        ++pos;
        if (v >= kComplete) {
            // The keyword lies after from; a block that claims more is not trusted.
            const int claimed = static_cast<int>(v & 0xFF);
            // A claim of 5 after only 3 scanned bytes is cut to 3, which keeps start from falling
            // before from.
            length = claimed < pos - from ? claimed : pos - from;
            start = pos - length;
            return true;
        }
        state = v;
    }
    return false;
}

const QnFilterKeys& QnFilterKeys::sharedFilterKeys() {
    static const QnFilterKeys keys = [] {
        QnFilterKeys built;
        // An undefined weak symbol has a null address, so the addresses are tested before the
        // length is read.
        if (&filterDataLength && filterData)
            built.initWithData(filterData, filterDataLength);
        else
            stage::logPrint(stage::LOG_WARN, kTag, "no keyword block linked: nothing is filtered");
        // The pointers refer to the linked block and not to this local object, so they stay valid
        // in the returned one.
        return built;
    }();
    return keys;
}

bool QnCheckFilterKeys(const char* text, int from, int& start, int& length) {
    return QnFilterKeys::sharedFilterKeys().check(text, from, start, length);
}
