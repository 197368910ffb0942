#pragma once
// The test console's dispatcher: one-line commands (a name, then words separated by
// spaces) reach the listener registered under their name, on the main thread, during
// the per-frame update. The network thread that receives them from the developer's
// tool hands each command over through setPendingCommand. Nothing starts that thread
// but startThread.
#include "devtools/QnRestrictEntry.h"
#include "devtools/QnRestrictThread.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace stage {
template <typename T> class SharedInstance;
}

class QnRestrict : public stage::Ref {
public:
    static QnRestrict* sharedRestrict();
    // Drops the shared instance with its listeners (shutdown and tests).
    static void purgeSharedRestrict();

    // Takes the pending command, if any, and hands it to its listener.
    void update(float dt) override;
    // A script listener; the dispatcher owns the handler from now on.
    virtual void addListener(const std::string& name, int handler);
    // A native listener; the target is retained.
    virtual void addListener(const std::string& name, stage::Ref* target,
                             SEL_RestrictNotify method);
    virtual void removeListener(const std::string& name);
    // address: the tool's host, optionally ":port" (default port 5691; 0 keeps the
    // current one). Starts the network thread unless it runs already.
    virtual void startThread(const char* address);
    // Stops and joins the network thread; drops the pending command and the listeners.
    virtual void finishThread();

    // Stores a command for the next update, replacing one not taken yet. Any thread.
    void setPendingCommand(const std::string& text);
    bool hasListener(const std::string& name) const { return m_listeners.count(name) != 0; }
    bool isScheduled() const { return m_bScheduled; }
    // The target of the native listener of that name; null for none or a script listener.
    stage::Ref* listenerTarget(const std::string& name) const;
    // The time source of the network thread's waits, for the next startThread (tests);
    // null is the real clock.
    void setThreadClock(stage::Clock* clock) { m_pThreadClock = clock; }

private:
    friend class stage::SharedInstance<QnRestrict>;
    QnRestrict() = default;
    ~QnRestrict() override;
    void putEntry(const std::string& name, QnRestrictEntry* entry);

    std::map<std::string, QnRestrictEntry*> m_listeners;
    std::mutex m_pendingMutex;
    std::optional<std::string> m_pending;
    bool m_bScheduled = false;
    std::unique_ptr<QnRestrictThread> m_pThread;
    stage::Clock* m_pThreadClock = nullptr;
};
