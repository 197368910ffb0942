/*
 * Saves the surface's pixels as opaque PNG files, one per captured frame. prepare makes the
 * directory ahead of the frames, and write takes each file's name from pathFor.
 */
#include "FrameCapture.h"

#include "stage/io/Image.h"
#include "stage/platform/Log.h"
#include "stage/platform/linux/EglSurface.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

bool FrameCapture::prepare() {
    std::error_code error;
    std::filesystem::create_directories(m_directory, error);
    // The error code decides, since create_directories also returns false when the directory
    // already exists.
    if (error) {
        stage::logPrint(stage::LOG_ERROR, "qnclient", "cannot create %s: %s", m_directory.c_str(),
                        error.message().c_str());
        return false;
    }
    return true;
}

std::string FrameCapture::pathFor(long frame) const {
    // Frame 42 gives frame_000042.png. Even a 20-character long fits: 6 + 20 + 4 and the
    // terminator make 31.
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06ld.png", frame);
    return m_directory + "/" + name;
}

bool FrameCapture::write(const stage::EglSurface& surface, long frame) const {
    std::vector<uint8_t> rgba;
    if (!surface.readPixels(rgba)) {
        stage::logPrint(stage::LOG_ERROR, "qnclient", "frame %ld could not be read", frame);
        return false;
    }
    // A screen has no alpha: the colour is written as it would show.
    std::vector<uint8_t> rgb(rgba.size() / 4 * 3);
    // Pixel 2 moves from bytes 8-10 to bytes 6-8; byte 11, its alpha, is skipped.
    for (size_t i = 0, j = 0; i + 3 < rgba.size(); i += 4, j += 3) {
        rgb[j] = rgba[i];
        rgb[j + 1] = rgba[i + 1];
        rgb[j + 2] = rgba[i + 2];
    }
    return stage::Image::writePNG(pathFor(frame), rgb.data(), surface.width(), surface.height(),
                                  false);
}
