#include "WaveAudioOutput.h"

#include "stage/platform/Log.h"

#include <cstdlib>
#include <fstream>

bool useWaveAudioOutput(const std::string& waveFile) {
    // Seen before this process sets it: a later client in the same process (tests run
    // several) writes its own.
    static const bool chosenByTheUser = std::getenv("ALSOFT_CONF") != nullptr;
    if (chosenByTheUser)
        return true;
    const std::string config = waveFile + ".alsoft.conf";
    std::ofstream out(config);
    out << "[general]\ndrivers=wave\n[wave]\nfile=" << waveFile << "\n";
    out.close();
    if (!out) {
        stage::logPrint(stage::LOG_ERROR, "host", "cannot write the audio configuration %s",
                        config.c_str());
        return false;
    }
    setenv("ALSOFT_CONF", config.c_str(), 1);
    return true;
}
