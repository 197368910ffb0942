#pragma once
// The engine's audio: one background track, streamed, and short sound effects, on
// OpenAL with Ogg Vorbis files read through the file utilities. The default output
// device is opened when the first sound is loaded; without one no sound plays (logged
// once). Volumes run from 0 to 1.
#include "stage/base/Ref.h"

#include <memory>
#include <string>

namespace stage {

class MusicFeeder;
class MusicStream;
class SoundEffects;

class AudioEngine : public Ref {
public:
    static AudioEngine* sharedEngine();
    // Stops every sound, closes the device and drops the shared engine.
    static void end();

    void preloadBackgroundMusic(const char* path);
    void playBackgroundMusic(const char* path, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying();
    float getBackgroundMusicVolume() const { return m_fMusicVolume; }
    void setBackgroundMusicVolume(float volume);

    void preloadEffect(const char* path);
    // The id of the play, 0 when the sound cannot be played.
    unsigned int playEffect(const char* path, bool loop);
    void pauseEffect(unsigned int id);
    void pauseAllEffects();
    void resumeEffect(unsigned int id);
    void resumeAllEffects();
    void stopEffect(unsigned int id);
    void stopAllEffects();
    void unloadEffect(const char* path);
    float getEffectsVolume() const { return m_fEffectsVolume; }
    void setEffectsVolume(float volume);

    ~AudioEngine() override;

private:
    AudioEngine();
    struct Device;
    // Opens the device the first time; whether there is one.
    bool openDevice();
    // The stream of path, opened now unless it is the current one; null when it cannot
    // be played.
    MusicStream* musicFor(const char* path);

    std::unique_ptr<Device> m_device;
    std::unique_ptr<SoundEffects> m_effects;
    std::unique_ptr<MusicStream> m_music;
    std::unique_ptr<MusicFeeder> m_feeder;
    float m_fMusicVolume = 1.0f;
    float m_fEffectsVolume = 1.0f;
};

} // namespace stage
