#pragma once
// The receive side's view of the frame being cut: its parsed head (owned) once eight
// bytes are in, and the read position in the byte string it is cut from (not owned).
class MessageHead;

class MessageObj {
public:
    MessageObj() = default;
    ~MessageObj();
    MessageObj(const MessageObj&) = delete;
    MessageObj& operator=(const MessageObj&) = delete;

    bool CheckHeadEnough(int available) const;
    bool CheckHeadComplete() const { return m_bHeadComplete; }
    // Parses length and type (big-endian) from the eight bytes at data into a new head.
    void ParseHeadByBuffer(const char* data);
    const MessageHead* GetHead() const { return m_pHead; }
    // Drops the head; read position 0, no byte string.
    void Reset();
    // The head alone is dropped; the read position and the byte string stay, for the next
    // frame of the same byte string.
    void NextFrame();

    void SetByteStr(char* bytes) { m_pByteStr = bytes; }
    char* GetByteStr() const { return m_pByteStr; }
    int GetReadPosition() const { return m_nReadPosition; }
    void SetReadPosition(int position) { m_nReadPosition = position; }

    // Bytes received by every receive thread so far (one runs at a time).
    static long bytes;
    static void AddRecvBytes(long count) { bytes += count; }

private:
    MessageHead* m_pHead = nullptr;
    bool m_bHeadComplete = false;
    int m_nReadPosition = 0;
    char* m_pByteStr = nullptr;
};
