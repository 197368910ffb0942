#pragma once
// The receive side's view of the frame being cut: its parsed head once eight bytes are
// in, and the read position in the byte string it is cut from (not owned). The head is
// kept in the object rather than allocated per frame: cutting many small frames must
// cost little more than reading them.
#include "QnThread/CClientSocket.h"
#include "QnThread/MessageHead.h"

class MessageObj {
public:
    MessageObj() = default;
    MessageObj(const MessageObj&) = delete;
    MessageObj& operator=(const MessageObj&) = delete;

    bool CheckHeadEnough(int available) const { return available >= MessageHead::HEAD_LENGTH; }
    bool CheckHeadComplete() const { return m_bHeadComplete; }
    // Parses length and type (big-endian) from the eight bytes at data.
    void ParseHeadByBuffer(const char* data) {
        char* p = const_cast<char*>(data);
        int length = 0;
        int type = 0;
        CClientSocket::IntAnalysisNtoh(&length, &p);
        CClientSocket::IntAnalysisNtoh(&type, &p);
        m_head = MessageHead(length, type);
        m_bHeadComplete = true;
    }
    // The parsed head; meaningful while CheckHeadComplete().
    const MessageHead* GetHead() const { return &m_head; }
    // Drops the head; read position 0, no byte string.
    void Reset() {
        NextFrame();
        m_nReadPosition = 0;
        m_pByteStr = nullptr;
    }
    // The head alone is dropped; the read position and the byte string stay, for the next
    // frame of the same byte string.
    void NextFrame() { m_bHeadComplete = false; }

    void SetByteStr(char* bytes) { m_pByteStr = bytes; }
    char* GetByteStr() const { return m_pByteStr; }
    int GetReadPosition() const { return m_nReadPosition; }
    void SetReadPosition(int position) { m_nReadPosition = position; }

    // Bytes received by every receive thread so far (one runs at a time).
    static long bytes;
    static void AddRecvBytes(long count) { bytes += count; }

private:
    MessageHead m_head{0, 0};
    bool m_bHeadComplete = false;
    int m_nReadPosition = 0;
    char* m_pByteStr = nullptr;
};
