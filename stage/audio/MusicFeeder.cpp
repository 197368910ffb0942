#include "stage/audio/MusicFeeder.h"

#include "stage/audio/MusicStream.h"

#include <chrono>

namespace stage {
namespace {
// Well below the time one buffer of the stream lasts (about 190 ms at 44.1 kHz).
constexpr auto kPeriod = std::chrono::milliseconds(20);
} // namespace

MusicFeeder::MusicFeeder() : m_thread(&MusicFeeder::run, this) {}

MusicFeeder::~MusicFeeder() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void MusicFeeder::setStream(MusicStream* stream) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pStream = stream;
}

void MusicFeeder::wake() {
    m_wake.notify_all();
}

// The stream is pumped under the feeder's mutex, so that setStream waits for a pump in
// progress to end.
void MusicFeeder::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_bStop) {
        if (m_pStream)
            m_pStream->pump();
        m_wake.wait_for(lock, kPeriod);
    }
}

} // namespace stage
