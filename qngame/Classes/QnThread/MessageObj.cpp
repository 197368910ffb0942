#include "QnThread/MessageObj.h"

#include "QnThread/CClientSocket.h"
#include "QnThread/MessageHead.h"

long MessageObj::bytes = 0;

MessageObj::~MessageObj() {
    delete m_pHead;
}

bool MessageObj::CheckHeadEnough(int available) const {
    return available >= MessageHead::HEAD_LENGTH;
}

void MessageObj::ParseHeadByBuffer(const char* data) {
    char* p = const_cast<char*>(data);
    int length = 0;
    int type = 0;
    CClientSocket::IntAnalysisNtoh(&length, &p);
    CClientSocket::IntAnalysisNtoh(&type, &p);
    delete m_pHead;
    m_pHead = new MessageHead(length, type);
    m_bHeadComplete = true;
}

void MessageObj::NextFrame() {
    delete m_pHead;
    m_pHead = nullptr;
    m_bHeadComplete = false;
}

void MessageObj::Reset() {
    NextFrame();
    m_nReadPosition = 0;
    m_pByteStr = nullptr;
}
