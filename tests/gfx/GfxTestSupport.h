#pragma once
// Files and folders for the graphics tests.
#include <cstdint>
#include <string>
#include <vector>

namespace gfxtest {

// A fresh folder under the temporary directory, removed with its contents at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return m_path; }
    // Writes a file (creating folders) and returns its path.
    std::string write(const std::string& relative, const std::vector<uint8_t>& bytes) const;
    std::string write(const std::string& relative, const std::string& text) const;

private:
    std::string m_path;
};

std::vector<uint8_t> readAll(const std::string& path);

// Encoders for test pictures (8-bit RGB or RGBA rows, top-down).
std::vector<uint8_t> encodePNG(const std::vector<uint8_t>& pixels, int width, int height,
                               bool alpha);
std::vector<uint8_t> encodeJPEG(const std::vector<uint8_t>& rgb, int width, int height, bool gray);
// TIFF with unassociated (straight) alpha when alpha is set.
std::vector<uint8_t> encodeTIFF(const std::vector<uint8_t>& pixels, int width, int height,
                                bool alpha);

} // namespace gfxtest
