#pragma once
// Short sounds: decoded whole into one OpenAL buffer per file at preload (or first play)
// and played on sources of their own, each play known by an id.
#include <AL/al.h>
#include <map>
#include <string>

namespace stage {

class SoundEffects {
public:
    // Needs a current OpenAL context for every operation.
    SoundEffects() = default;
    ~SoundEffects();
    SoundEffects(const SoundEffects&) = delete;
    SoundEffects& operator=(const SoundEffects&) = delete;

    bool preload(const std::string& path);
    // The id of the play (never 0), or 0 when the sound cannot be played.
    unsigned int play(const std::string& path, bool loop);
    void pause(unsigned int id);
    void resume(unsigned int id);
    void stop(unsigned int id);
    void pauseAll();
    void resumeAll();
    void stopAll();
    // Stops the plays of the sound and drops its samples.
    void unload(const std::string& path);
    void setVolume(float volume);

private:
    // Sources at most at once; a play beyond that takes the place of a finished one or
    // fails.
    static constexpr size_t kMaxPlays = 32;
    struct Play {
        ALuint source;
        ALuint buffer;
    };

    ALuint bufferFor(const std::string& path);
    void dropFinished();
    void deletePlay(std::map<unsigned int, Play>::iterator play);
    template <typename Fn> void forPlay(unsigned int id, Fn fn);

    std::map<std::string, ALuint> m_buffers;
    std::map<unsigned int, Play> m_plays;
    unsigned int m_uNextId = 1;
    float m_fVolume = 1.0f;
};

} // namespace stage
