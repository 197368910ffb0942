#pragma once
// The paced collector: a thread that, every few seconds and only while frames are
// fast, runs one collection cycle in slices of about 2 ms, each slice right after the
// director's frame semaphore is posted, so collection interleaves with frames instead
// of stalling one frame for a whole cycle.
#include "script_support/LuaGC.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <pthread.h>

struct lua_State;
class QnRestrictNotify;

namespace stage {
class Clock;
class FrameSemaphore;
} // namespace stage

class LuaGCAsync : public LuaGC {
public:
    // clock: the time source and sleep for the pacing; null means the wall clock with a
    // sleep that finish() cuts short.
    static LuaGCAsync* create(lua_State* state, stage::Clock* clock = nullptr);
    ~LuaGCAsync() override;

    void start() override;
    void finish() override;
    void pause() override;
    void resume() override;

    virtual float getInterval() const;
    virtual void setInterval(float seconds);
    virtual float getFluency() const;
    virtual void setFluency(float seconds);
    // Per-frame schedule: remembers the last frame delta.
    virtual void scheduler(float dt);
    virtual void threadRun();
    // Test-console command "engine": "interval" n (n != 0) sets the interval to n seconds;
    // "close" closes the script engine's state. Registered from construction to finish().
    virtual void listenRestrict(QnRestrictNotify* notify);

    bool isPaused() const { return m_paused; }

private:
    LuaGCAsync(lua_State* state, stage::Clock* clock);
    static void* threadEntry(void* self);
    // One collection cycle; false when finish() interrupted it.
    bool runCycle();
    // Waits for the next frame post; false when finish() was called meanwhile.
    bool waitForFrame();
    void sleepMillis(unsigned int milliseconds);
    uint32_t nowMillis() const;
    int32_t millisSince(uint32_t start) const;

    lua_State* m_state;
    // Flags and values shared with the collector thread without a lock.
    std::atomic<bool> m_paused{false};
    float m_fPauseLimit = 60.0f;
    stage::FrameSemaphore* m_pFrameSemaphore = nullptr;
    pthread_t m_thread{};
    bool m_bStarted = false;
    bool m_bThreadStarted = false;
    std::atomic<bool> m_stop{false};
    std::atomic<float> m_fFrameDelta{0.0f};
    std::atomic<float> m_fInterval{5.0f};
    std::atomic<float> m_fFluency{0.05f};
    stage::Clock* m_pClock;
    std::mutex m_sleepMutex;
    std::condition_variable m_sleepCond;
};
