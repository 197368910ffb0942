#pragma once
// Headless runs have no speaker: OpenAL Soft is told (through the configuration file that
// ALSOFT_CONF names) to write what it plays to a wave file instead, so that a run's sound
// can be checked afterwards. A configuration the user already chose is kept.
#include <string>

// Writes the configuration beside the wave file and points ALSOFT_CONF at it, unless the
// process was started with ALSOFT_CONF set. OpenAL reads it once, at the first sound of
// the process. False (logged) when the configuration cannot be written.
bool useWaveAudioOutput(const std::string& waveFile);
