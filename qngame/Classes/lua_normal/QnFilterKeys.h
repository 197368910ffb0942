#pragma once
// The chat filter's keyword automaton, over a compiled keyword block (tools/keywords
// builds it from a list): a byte-wise state machine that reports a keyword at the byte
// where it ends, without backing up. The scan runs over a table built from the block:
// bytes that every state treats alike share a class, and each state has one row of
// next values by class, so a byte costs one step without the memory of a row per byte.
#include <cstddef>
#include <cstdint>
#include <vector>

class QnFilterKeys {
public:
    // An automaton without keywords until initWithData succeeds.
    QnFilterKeys() = default;

    // Checks the block's layout and keeps pointers into it (it must outlive the
    // automaton). A block that does not hold what its header says is refused.
    bool initWithData(const unsigned char* block, size_t length);

    // The next state from state on byte b, or -length when a keyword of length bytes
    // ends at b. States outside the automaton restart at state 0.
    int getNext(int state, unsigned char b) const;

    // Scans the zero-terminated text from byte offset from; on the first keyword found,
    // true with its start offset and byte length.
    bool check(const char* text, int from, int& start, int& length) const;

    int getStateCount() const { return m_nStates; }
    // Bytes held by the scan's class table and byte classes.
    size_t getTableBytes() const { return m_table.size() * sizeof(m_table[0]) + sizeof(m_class); }

    // The automaton over the keyword block linked into the program (built on first use;
    // without a block, one without keywords).
    static const QnFilterKeys& sharedFilterKeys();

private:
    const unsigned char* m_pRoot = nullptr;
    const unsigned char* m_pStates = nullptr;
    const unsigned char* m_pBytes = nullptr;
    const unsigned char* m_pTargets = nullptr;
    int m_nStates = 0;
    // The scan's table: row per state (and one more, all zeros, that stands for every
    // state number outside the automaton), column per byte class, raw block values.
    void buildClassTable();
    unsigned char m_class[256] = {};
    int m_nClasses = 0;
    std::vector<uint16_t> m_table;
};

// The shared automaton's scan.
bool QnCheckFilterKeys(const char* text, int from, int& start, int& length);
