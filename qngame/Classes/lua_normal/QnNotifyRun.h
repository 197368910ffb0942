#pragma once
// Hands one record to the script function "QnMessageHandle" on the main thread. The
// record's kind decides the arguments (QnThread::QnPushRecordArgs), pushed through this
// object's script-put interface.
#include "QnThread/QnNsThread.h"

struct lua_State;

namespace QnNsThread {

class QnNotifyRun : public QnIRun, public IQnScriptPut {
public:
    // Takes ownership of dict.
    QnNotifyRun(QnThreadDict* dict, lua_State* state);

    void run() override;
    void release() override;
    void QnScriptPutInt(int value) override;
    void QnScriptPutStr(const char* text) override;
    void QnScriptPutBuf(void* data, int size) override;
    void QnScriptPutRawBuf(void* data, int size) override;

    // Calls "QnMessageHandle" with the record's arguments, if it is defined; a handler
    // error is discarded. Releases the record. Returns 0.
    static int QnLuaNotify(lua_State* L, QnNotifyRun* run);

private:
    // A record that was never delivered (no script engine) is released here.
    ~QnNotifyRun() override;

    QnThreadDict* m_pDict;
    lua_State* m_pState;
};

} // namespace QnNsThread
