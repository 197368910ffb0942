/*
 * Opens the output device on first use and passes music and effect calls on to the objects that
 * play them. Loading or playing goes through openDevice, which creates the effects and the feeder
 * thread together; the other calls do nothing until those exist, except that volumes are
 * remembered. One music stream is reused for every track and is shared with the feeder thread, so
 * it is detached from the feeder while another file is opened.
 */
#include "stage/audio/AudioEngine.h"

#include "stage/audio/MusicFeeder.h"
#include "stage/audio/MusicStream.h"
#include "stage/audio/SoundEffects.h"
#include "stage/platform/Log.h"

#include <AL/alc.h>
#include <cmath>

namespace stage {
namespace {
const char* const kTag = "audio";
AudioEngine* s_sharedEngine = nullptr;

// Script arguments: anything but a number from 0 to 1 is brought into that range.
float clampVolume(float volume) {
    // NaN fails every comparison and would slip through both range tests, so it is caught by name
    // and becomes 0.
    if (std::isnan(volume) || volume < 0)
        return 0;
    return volume > 1 ? 1 : volume;
}

bool validPath(const char* path) {
    if (path && *path)
        return true;
    logPrint(LOG_ERROR, kTag, "no sound file named");
    return false;
}
} // namespace

struct AudioEngine::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;

    Device() {
        device = alcOpenDevice(nullptr);
        if (device)
            context = alcCreateContext(device, nullptr);
        // When a context was created but cannot be made current, close releases it together with
        // the device, so isOpen is true only for a usable pair.
        if (!context || !alcMakeContextCurrent(context)) {
            logPrint(LOG_ERROR, kTag, "no audio output device: sounds stay silent");
            close();
        }
    }
    ~Device() { close(); }
    // The context must stop being current before it is destroyed, and it goes before its device.
    // Clearing both pointers lets the destructor call this again after a failed constructor.
    void close() {
        if (context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
            context = nullptr;
        }
        if (device)
            alcCloseDevice(device);
        device = nullptr;
    }
    bool isOpen() const { return context != nullptr; }
};

AudioEngine* AudioEngine::sharedEngine() {
    if (!s_sharedEngine)
        s_sharedEngine = new AudioEngine();
    return s_sharedEngine;
}

void AudioEngine::end() {
    if (!s_sharedEngine)
        return;
    AudioEngine* engine = s_sharedEngine;
    // The shared pointer is cleared before the release, so a later sharedEngine call builds a new
    // engine.
    s_sharedEngine = nullptr;
    engine->release();
}

AudioEngine::AudioEngine() = default;

bool AudioEngine::openDevice() {
    // A device that failed to open is kept as well, so the attempt and its log message are not
    // repeated for the life of this engine.
    if (!m_device) {
        m_device = std::make_unique<Device>();
        if (m_device->isOpen()) {
            m_effects = std::make_unique<SoundEffects>();
            // A volume set before the device existed reaches the effects here.
            m_effects->setVolume(m_fEffectsVolume);
            m_feeder = std::make_unique<MusicFeeder>();
        }
    }
    return m_device->isOpen();
}

AudioEngine::~AudioEngine() {
    if (m_feeder)
        m_feeder->setStream(nullptr);
    // The thread ends before the sources and the context it uses go.
    m_feeder.reset();
    m_music.reset();
    m_effects.reset();
    m_device.reset();
}

MusicStream* AudioEngine::musicFor(const char* path) {
    if (!validPath(path) || !openDevice())
        return nullptr;
    // A preloaded track is found here and played without reading its file again. A failed open
    // leaves the stream's path empty, which no valid path equals, so that track is tried again.
    if (m_music && m_music->path() == path)
        return m_music.get();
    // Returns only after a pump in progress has ended, so the feeder is not using the stream while
    // its file changes.
    m_feeder->setStream(nullptr);
    if (!m_music)
        m_music = std::make_unique<MusicStream>();
    const bool opened = m_music->open(path);
    m_music->setVolume(m_fMusicVolume);
    m_feeder->setStream(m_music.get());
    return opened ? m_music.get() : nullptr;
}

void AudioEngine::preloadBackgroundMusic(const char* path) {
    musicFor(path);
}

void AudioEngine::playBackgroundMusic(const char* path, bool loop) {
    if (MusicStream* music = musicFor(path)) {
        // Starts from the first sample even if this track is already playing. The feeder does the
        // decoding, and waking it saves waiting out its period.
        music->play(loop);
        m_feeder->wake();
    }
}

void AudioEngine::stopBackgroundMusic() {
    if (m_music)
        m_music->stop();
}

void AudioEngine::pauseBackgroundMusic() {
    if (m_music)
        m_music->pause();
}

void AudioEngine::resumeBackgroundMusic() {
    if (m_music) {
        m_music->resume();
        // A music stream is created only after openDevice has succeeded, so the feeder exists
        // whenever m_music does.
        m_feeder->wake();
    }
}

void AudioEngine::rewindBackgroundMusic() {
    if (m_music) {
        m_music->rewind();
        m_feeder->wake();
    }
}

bool AudioEngine::isBackgroundMusicPlaying() {
    return m_music && m_music->isPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    m_fMusicVolume = clampVolume(volume);
    if (m_music)
        m_music->setVolume(m_fMusicVolume);
}

void AudioEngine::preloadEffect(const char* path) {
    if (validPath(path) && openDevice())
        m_effects->preload(path);
}

unsigned int AudioEngine::playEffect(const char* path, bool loop) {
    return validPath(path) && openDevice() ? m_effects->play(path, loop) : 0;
}

void AudioEngine::pauseEffect(unsigned int id) {
    if (m_effects)
        m_effects->pause(id);
}

void AudioEngine::pauseAllEffects() {
    if (m_effects)
        m_effects->pauseAll();
}

void AudioEngine::resumeEffect(unsigned int id) {
    if (m_effects)
        m_effects->resume(id);
}

void AudioEngine::resumeAllEffects() {
    if (m_effects)
        m_effects->resumeAll();
}

void AudioEngine::stopEffect(unsigned int id) {
    if (m_effects)
        m_effects->stop(id);
}

void AudioEngine::stopAllEffects() {
    if (m_effects)
        m_effects->stopAll();
}

void AudioEngine::unloadEffect(const char* path) {
    if (m_effects && validPath(path))
        m_effects->unload(path);
}

void AudioEngine::setEffectsVolume(float volume) {
    m_fEffectsVolume = clampVolume(volume);
    if (m_effects)
        m_effects->setVolume(m_fEffectsVolume);
}

} // namespace stage
