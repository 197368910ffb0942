#pragma once
// The header of a frame: total length (header included) and message type, both
// big-endian on the wire.
class MessageHead {
public:
    static constexpr int HEAD_LENGTH = 8;

    MessageHead(int length, int type) : m_nLength(length), m_nType(type) {}

    int GetLength() const { return m_nLength; }
    int GetType() const { return m_nType; }

private:
    int m_nLength;
    int m_nType;
};
