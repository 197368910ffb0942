#pragma once
// Writes every K-th frame of the surface as "frame_NNNNNN.png" into a directory.
#include <string>

namespace stage {
class EglSurface;
}

class FrameCapture {
public:
    FrameCapture(std::string directory, long every)
        : m_directory(std::move(directory)), m_every(every) {}

    bool isEnabled() const { return !m_directory.empty(); }
    // Creates the directory; false with a log line when it cannot.
    bool prepare();
    bool isDue(long frame) const { return isEnabled() && frame % m_every == 0; }
    // Reads the colour buffer of the current frame and writes it. False (logged) on failure.
    bool write(const stage::EglSurface& surface, long frame) const;
    std::string pathFor(long frame) const;

private:
    std::string m_directory;
    long m_every;
};
