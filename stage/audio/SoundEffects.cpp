/*
 * Plays short sounds through OpenAL from two maps: decoded buffers keyed by path, and plays keyed
 * by id, each with a source of its own and the buffer it reads. play() finds or decodes the
 * buffer, starts a source on it and returns the id that pause(), resume() and stop() look up; an
 * id no longer in the map is ignored. A play that has ended keeps its entry until it is stopped or
 * unloaded, or until play() finds the map full. Sources are deleted before the buffers they use,
 * which sets the order in the destructor and in unload().
 */
#include "stage/audio/SoundEffects.h"

#include "stage/audio/OggDecoder.h"
#include "stage/platform/Log.h"

#include <vector>

namespace stage {
namespace {
const char* const kTag = "audio";
// An effect is decoded whole: a longer file belongs in the background music.
constexpr double kMaxEffectSeconds = 60;

// Starts from AL_STOPPED, so a query that writes nothing reads as a finished sound.
ALint stateOf(ALuint source) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}
} // namespace

SoundEffects::~SoundEffects() {
    stopAll();
    for (const auto& entry : m_buffers)
        alDeleteBuffers(1, &entry.second);
}

// Only a success is remembered: a path that fails is decoded again at the next call.
ALuint SoundEffects::bufferFor(const std::string& path) {
    const auto known = m_buffers.find(path);
    if (known != m_buffers.end())
        return known->second;
    OggDecoder decoder;
    std::vector<int16_t> samples;
    if (!decoder.openFile(path) || !decoder.readAll(samples, kMaxEffectSeconds))
        return 0;
    // Drops any earlier error, so that the check below answers for these calls alone.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // OpenAL takes the size in bytes: 1000 values of 16 bits are passed as 2000.
    alBufferData(buffer, decoder.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                 samples.data(), static_cast<ALsizei>(samples.size() * sizeof(int16_t)),
                 static_cast<ALsizei>(decoder.rate()));
    if (alGetError() != AL_NO_ERROR) {
        logPrint(LOG_ERROR, kTag, "\"%s\": OpenAL refused its samples", path.c_str());
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    m_buffers[path] = buffer;
    return buffer;
}

bool SoundEffects::preload(const std::string& path) {
    return bufferFor(path) != 0;
}

// A paused play is not AL_STOPPED and keeps its place. The next iterator is taken first because
// deletePlay() erases the current one.
void SoundEffects::dropFinished() {
    for (auto play = m_plays.begin(); play != m_plays.end();) {
        auto next = std::next(play);
        if (stateOf(play->second.source) == AL_STOPPED)
            deletePlay(play);
        play = next;
    }
}

void SoundEffects::deletePlay(std::map<unsigned int, Play>::iterator play) {
    alSourceStop(play->second.source);
    alDeleteSources(1, &play->second.source);
    m_plays.erase(play);
}

unsigned int SoundEffects::play(const std::string& path, bool loop) {
    const ALuint buffer = bufferFor(path);
    if (!buffer)
        return 0;
    // States are queried only when the map is full. With 32 entries of which 3 have ended, 29
    // remain and the new play becomes the 30th.
    if (m_plays.size() >= kMaxPlays)
        dropFinished();
    if (m_plays.size() >= kMaxPlays) {
        logPrint(LOG_WARN, kTag, "\"%s\" not played: %zu effects are playing", path.c_str(),
                 m_plays.size());
        return 0;
    }
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        logPrint(LOG_ERROR, kTag, "\"%s\" not played: no OpenAL source", path.c_str());
        return 0;
    }
    // Relative to the listener and left at the default position, the source plays at the listener
    // itself wherever that is moved.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, m_fVolume);
    alSourcePlay(source);
    const unsigned int id = m_uNextId++;
    // 0 means failure to callers, so after 4294967295 the counter skips it and goes on from 1.
    if (m_uNextId == 0)
        m_uNextId = 1;
    m_plays[id] = Play{source, buffer};
    return id;
}

template <typename Fn> void SoundEffects::forPlay(unsigned int id, Fn fn) {
    const auto play = m_plays.find(id);
    if (play != m_plays.end())
        fn(play);
}

void SoundEffects::pause(unsigned int id) {
    // Only a playing source is paused, so one that has ended still counts as finished for
    // dropFinished().
    forPlay(id, [](auto play) {
        if (stateOf(play->second.source) == AL_PLAYING)
            alSourcePause(play->second.source);
    });
}

void SoundEffects::resume(unsigned int id) {
    // The state check matters: alSourcePlay() on a playing source starts it over, and on a stopped
    // one plays it again.
    forPlay(id, [](auto play) {
        if (stateOf(play->second.source) == AL_PAUSED)
            alSourcePlay(play->second.source);
    });
}

void SoundEffects::stop(unsigned int id) {
    forPlay(id, [this](auto play) { deletePlay(play); });
}

void SoundEffects::pauseAll() {
    for (const auto& play : m_plays)
        pause(play.first);
}

// Also resumes plays paused one at a time, since nothing records which call paused them.
void SoundEffects::resumeAll() {
    for (const auto& play : m_plays)
        resume(play.first);
}

void SoundEffects::stopAll() {
    while (!m_plays.empty())
        deletePlay(m_plays.begin());
}

void SoundEffects::unload(const std::string& path) {
    const auto known = m_buffers.find(path);
    if (known == m_buffers.end())
        return;
    // A buffer still attached to a source cannot be deleted.
    for (auto play = m_plays.begin(); play != m_plays.end();) {
        auto next = std::next(play);
        if (play->second.buffer == known->second)
            deletePlay(play);
        play = next;
    }
    // The iterator is still valid here, as deletePlay() erases from m_plays only.
    alDeleteBuffers(1, &known->second);
    m_buffers.erase(known);
}

// The value is kept for later plays as well as applied to the current ones.
void SoundEffects::setVolume(float volume) {
    m_fVolume = volume;
    for (const auto& play : m_plays)
        alSourcef(play.second.source, AL_GAIN, volume);
}

} // namespace stage
