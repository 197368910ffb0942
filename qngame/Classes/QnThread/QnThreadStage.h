#pragma once
// A worker thread on the engine's thread object: runs one run object, then releases it.
#include "QnThread/QnNsThread.h"
#include "stage/base/Thread.h"

#include <atomic>

namespace QnNsThread {

class QnThreadStage : public stage::Thread {
public:
    // Constructs the thread around run and initialises it; start() it next.
    static QnThreadStage* createWithArg(QnIRun* run);

    ~QnThreadStage() override = default;
    void execute() override;

    // Set when the body has returned; the thread can then be joined at once.
    bool isFinished() const { return m_bFinished.load(std::memory_order_acquire); }

private:
    explicit QnThreadStage(QnIRun* run) : m_pArg(run) {}

    QnIRun* m_pArg;
    std::atomic<bool> m_bFinished{false};
};

} // namespace QnNsThread
