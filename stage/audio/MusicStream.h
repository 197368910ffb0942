#pragma once
// One background track played from a few OpenAL buffers that are refilled as the source
// uses them up, so that a track is never decoded as a whole. pump() does all the
// decoding (the first buffers of a play too); every other operation is safe to call from
// another thread than the one that pumps, and decodes nothing.
#include "stage/audio/OggDecoder.h"

#include <AL/al.h>
#include <array>
#include <mutex>
#include <string>
#include <vector>

namespace stage {

class MusicStream {
public:
    // Needs a current OpenAL context.
    MusicStream();
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // Opens the track (false, logged, when it cannot be played). Stops what played.
    bool open(const std::string& path);
    const std::string& path() const { return m_path; }

    void play(bool loop);
    void stop();
    void pause();
    void resume();
    // From the start again, in the same state (a paused track stays paused).
    void rewind();
    // Playing: started and neither paused, stopped nor played out.
    bool isPlaying();
    void setVolume(float volume);

    // Queues decoded samples into the buffers the source has finished with, and restarts
    // a source that ran dry. Returns whether the track is playing.
    bool pump();

private:
    enum class State { kStopped, kPlaying, kPaused };
    static constexpr size_t kBufferCount = 4;
    static constexpr size_t kBufferFrames = 8192;

    void startLocked();
    bool primeLocked();
    void stopLocked();
    bool fillLocked(ALuint buffer);
    bool pumpLocked();

    std::mutex m_mutex;
    OggDecoder m_decoder;
    std::string m_path;
    ALuint m_source = 0;
    std::array<ALuint, kBufferCount> m_buffers{};
    std::vector<int16_t> m_samples;
    State m_state = State::kStopped;
    bool m_bLoop = false;
    bool m_bDrained = false; // the decoder has no more samples for this play
    bool m_bPrimed = false;  // the buffers of this play are queued and the source started
    bool m_bValid = false;
};

} // namespace stage
