/*
 * Carries console commands from the network thread to listeners on the main thread.
 * setPendingCommand puts a command in a single slot under a mutex, and update takes it out and
 * notifies the listener found by the first word. The listener map and the scheduling flag have no
 * lock, so they belong to the main thread. The per-frame update is scheduled while there are
 * listeners, and finishThread takes the whole arrangement down.
 */
#include "devtools/QnRestrict.h"

#include "devtools/QnRestrictSocket.h"
#include "stage/base/Array.h"
#include "stage/base/SharedInstance.h"
#include "stage/director/Director.h"
#include "stage/platform/Log.h"
#include "stage/scheduler/Scheduler.h"

namespace {
// "gold 500" gives "gold". Without a space find returns npos and the whole text is the name; a
// leading space gives an empty name.
std::string commandName(const std::string& text) {
    return text.substr(0, text.find(' '));
}
} // namespace

QnRestrict* QnRestrict::sharedRestrict() {
    return stage::SharedInstance<QnRestrict>::get();
}

void QnRestrict::purgeSharedRestrict() {
    stage::SharedInstance<QnRestrict>::purge();
}

QnRestrict::~QnRestrict() {
    finishThread();
}

void QnRestrict::startThread(const char* address) {
    if (!qnRestrictSetIp(address))
        return;
    // The address is handed over before this check, so a call during a running thread still sets
    // it but starts no second thread.
    if (m_pThread && m_pThread->isStarted())
        return;
    m_pThread = std::make_unique<QnRestrictThread>(this, m_pThreadClock);
    if (!m_pThread->start()) {
        stage::logPrint(stage::LOG_ERROR, "QnRestrict", "the console thread cannot start");
        m_pThread.reset();
        return;
    }
    stage::logPrint(stage::LOG_DEBUG, "QnRestrict", "console connects to %s:%d",
                    qnRestrictHost().c_str(), qnRestrictPort());
}

void QnRestrict::finishThread() {
    if (m_pThread) {
        // The thread is stopped and joined before the pending command is cleared; in the other
        // order it could store one more afterwards.
        m_pThread->stop();
        m_pThread->join();
        m_pThread.reset();
    }
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        m_pending.reset();
    }
    if (m_bScheduled) {
        stage::Director::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(this);
        m_bScheduled = false;
    }
    std::map<std::string, QnRestrictEntry*> listeners;
    // The map is emptied before the entries are released, so code that runs during a release finds
    // no listener that is about to go.
    listeners.swap(m_listeners);
    for (auto& listener : listeners)
        listener.second->release();
}

stage::Ref* QnRestrict::listenerTarget(const std::string& name) const {
    auto it = m_listeners.find(name);
    return it == m_listeners.end() ? nullptr : it->second->getTarget();
}

void QnRestrict::update(float dt) {
    (void)dt;
    std::optional<std::string> command;
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        // The lock covers just the swap. The listener runs without it, so the network thread is
        // not held up and a listener may itself call setPendingCommand.
        command.swap(m_pending);
    }
    if (!command)
        return;
    auto it = m_listeners.find(commandName(*command));
    // A command without a listener is dropped, as it has already left the slot.
    if (it == m_listeners.end())
        return;
    // A listener may remove itself (or others) while it runs.
    QnRestrictEntry* entry = stage::retained(it->second);
    entry->doNotify(*command);
    entry->release();
}

void QnRestrict::addListener(const std::string& name, int handler) {
    putEntry(name, QnRestrictEntry::createScript(handler));
}

void QnRestrict::addListener(const std::string& name, stage::Ref* target,
                             SEL_RestrictNotify method) {
    putEntry(name, QnRestrictEntry::createNative(target, method));
}

void QnRestrict::putEntry(const std::string& name, QnRestrictEntry* entry) {
    // The map owns one reference to each entry, balanced by a release on replacement, in
    // removeListener or in finishThread.
    entry->retain();
    auto it = m_listeners.find(name);
    if (it != m_listeners.end()) {
        it->second->release();
        it->second = entry;
    } else {
        m_listeners.emplace(name, entry);
    }
    // The flag keeps the update from being scheduled twice when a second listener arrives.
    if (!m_bScheduled) {
        stage::Director::sharedDirector()->getScheduler()->scheduleUpdateForTarget(this, 0, false);
        m_bScheduled = true;
    }
}

void QnRestrict::removeListener(const std::string& name) {
    auto it = m_listeners.find(name);
    if (it == m_listeners.end())
        return;
    QnRestrictEntry* entry = it->second;
    m_listeners.erase(it);
    entry->release();
    // Removing the last listener ends the per-frame update. A command stored after that waits in
    // the slot until a new listener schedules the update again.
    if (m_listeners.empty() && m_bScheduled) {
        stage::Director::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(this);
        m_bScheduled = false;
    }
}

void QnRestrict::setPendingCommand(const std::string& text) {
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    m_pending = text;
}
