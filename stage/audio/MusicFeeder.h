#pragma once
// The thread that keeps the background music's buffers filled, so that decoding never
// runs on the GL thread.
#include <condition_variable>
#include <mutex>
#include <thread>

namespace stage {

class MusicStream;

class MusicFeeder {
public:
    MusicFeeder();
    ~MusicFeeder();
    MusicFeeder(const MusicFeeder&) = delete;
    MusicFeeder& operator=(const MusicFeeder&) = delete;

    // The stream to feed (not owned; null for none). Returns once the previous stream is
    // no longer being fed, so that the caller may delete it.
    void setStream(MusicStream* stream);
    // Wakes the thread at once (a track was just started).
    void wake();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    MusicStream* m_pStream = nullptr;
    bool m_bStop = false;
    std::thread m_thread;
};

} // namespace stage
