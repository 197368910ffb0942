#include "stage/audio/MusicStream.h"

#include "stage/platform/Log.h"

namespace stage {

MusicStream::MusicStream() {
    alGetError();
    alGenSources(1, &m_source);
    alGenBuffers(static_cast<ALsizei>(kBufferCount), m_buffers.data());
    if (alGetError() != AL_NO_ERROR) {
        logPrint(LOG_ERROR, "audio", "no OpenAL source for the background music");
        return;
    }
    // Music is not positioned: it plays as it is, whatever the listener.
    alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
    m_samples.resize(kBufferFrames * 2);
    m_bValid = true;
}

MusicStream::~MusicStream() {
    if (!m_bValid)
        return;
    stopLocked();
    alDeleteSources(1, &m_source);
    alDeleteBuffers(static_cast<ALsizei>(kBufferCount), m_buffers.data());
}

bool MusicStream::open(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    stopLocked();
    // A track that failed is tried again next time: its file may have come since.
    const bool opened = m_bValid && m_decoder.openFile(path);
    m_path = opened ? path : std::string();
    return opened;
}

void MusicStream::play(bool loop) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bLoop = loop;
    stopLocked();
    startLocked();
}

// Only marks the track as playing: the first pump fills the buffers and starts the
// source, so that no decoding happens on the caller's thread.
void MusicStream::startLocked() {
    if (!m_bValid || !m_decoder.rewind())
        return;
    m_bDrained = false;
    m_bPrimed = false;
    m_state = State::kPlaying;
}

bool MusicStream::primeLocked() {
    ALsizei queued = 0;
    for (ALuint buffer : m_buffers) {
        if (!fillLocked(buffer))
            break;
        alSourceQueueBuffers(m_source, 1, &buffer);
        ++queued;
    }
    if (queued == 0) {
        stopLocked();
        return false;
    }
    alSourcePlay(m_source);
    m_bPrimed = true;
    return true;
}

void MusicStream::stopLocked() {
    if (!m_bValid)
        return;
    alSourceStop(m_source);
    // Detaching the buffer list unqueues every buffer, used or not.
    alSourcei(m_source, AL_BUFFER, 0);
    m_state = State::kStopped;
    m_bPrimed = false;
}

void MusicStream::stop() {
    std::lock_guard<std::mutex> lock(m_mutex);
    stopLocked();
}

void MusicStream::pause() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state != State::kPlaying)
        return;
    if (m_bPrimed)
        alSourcePause(m_source);
    m_state = State::kPaused;
}

void MusicStream::resume() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state != State::kPaused)
        return;
    if (m_bPrimed)
        alSourcePlay(m_source);
    m_state = State::kPlaying;
}

void MusicStream::rewind() {
    std::lock_guard<std::mutex> lock(m_mutex);
    const State before = m_state;
    if (before == State::kStopped)
        return;
    stopLocked();
    startLocked();
    if (before == State::kPaused && m_state == State::kPlaying)
        m_state = State::kPaused;
}

bool MusicStream::isPlaying() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state != State::kPlaying)
        return false;
    if (!m_bPrimed || !m_bDrained)
        return true;
    // The last samples are queued: playing until the source has used them up.
    ALint state = AL_STOPPED;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void MusicStream::setVolume(float volume) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bValid)
        alSourcef(m_source, AL_GAIN, volume);
}

bool MusicStream::fillLocked(ALuint buffer) {
    if (m_bDrained)
        return false;
    const auto channels = static_cast<size_t>(m_decoder.channels());
    size_t frames = 0;
    bool rewound = false;
    while (frames < kBufferFrames) {
        const size_t got =
            m_decoder.read(m_samples.data() + frames * channels, kBufferFrames - frames);
        frames += got;
        if (got > 0) {
            rewound = false;
            continue;
        }
        // The end: a looping track starts over, unless it gives nothing even then.
        if (!m_bLoop || rewound || !m_decoder.rewind()) {
            m_bDrained = true;
            break;
        }
        rewound = true;
    }
    if (frames == 0)
        return false;
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, m_samples.data(),
                 static_cast<ALsizei>(frames * channels * sizeof(int16_t)),
                 static_cast<ALsizei>(m_decoder.rate()));
    return true;
}

bool MusicStream::pump() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return pumpLocked();
}

bool MusicStream::pumpLocked() {
    if (m_state != State::kPlaying)
        return false;
    if (!m_bPrimed)
        return primeLocked();
    // The state is read first: a source that stops after it is seen next time, while
    // one that had stopped counts all its buffers as processed below, so that playing it
    // again never repeats what it played.
    ALint state = AL_STOPPED;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_source, 1, &buffer);
        if (fillLocked(buffer))
            alSourceQueueBuffers(m_source, 1, &buffer);
    }
    ALint queued = 0;
    alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
    if (state != AL_PLAYING) {
        // Every buffer it had is played and none came back filled: the track is over.
        if (queued == 0) {
            stopLocked();
            return false;
        }
        // The source ran dry before the refill: it goes on with what is queued now.
        alSourcePlay(m_source);
    }
    return true;
}

} // namespace stage
