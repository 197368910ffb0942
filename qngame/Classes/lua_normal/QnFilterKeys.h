#pragma once
// The chat filter's keyword automaton, over a compiled keyword block (tools/keywords
// builds it from a list): a byte-wise state machine that reports a keyword at the byte
// where it ends, without backing up.
#include <cstddef>
#include <cstdint>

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

    // The automaton over the keyword block linked into the program (built on first use;
    // without a block, one without keywords).
    static const QnFilterKeys& sharedFilterKeys();

private:
    const unsigned char* m_pRoot = nullptr;
    const unsigned char* m_pStates = nullptr;
    const unsigned char* m_pBytes = nullptr;
    const unsigned char* m_pTargets = nullptr;
    int m_nStates = 0;
};

// The shared automaton's scan.
bool QnCheckFilterKeys(const char* text, int from, int& start, int& length);
