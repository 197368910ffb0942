#pragma once
// The test console's dispatcher: one-line commands (a name, then words separated by
// spaces) reach the listener registered under their name, on the main thread, during
// the per-frame update. The network thread that receives them from the developer's
// tool hands each command over through setPendingCommand.
#include "devtools/QnRestrictEntry.h"

#include <map>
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

    // Stores a command for the next update, replacing one not taken yet. Any thread.
    void setPendingCommand(const std::string& text);
    bool hasListener(const std::string& name) const { return m_listeners.count(name) != 0; }
    bool isScheduled() const { return m_bScheduled; }

private:
    friend class stage::SharedInstance<QnRestrict>;
    QnRestrict() = default;
    ~QnRestrict() override;
    void putEntry(const std::string& name, QnRestrictEntry* entry);

    std::map<std::string, QnRestrictEntry*> m_listeners;
    std::mutex m_pendingMutex;
    std::optional<std::string> m_pending;
    bool m_bScheduled = false;
};
