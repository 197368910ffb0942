#pragma once
// A decoded picture: 8 bits per component, RGBA or RGB, rows top-down. PNG, JPEG and
// TIFF come from bytes or files; colours with alpha are premultiplied when decoded.
// Bad data fails with a log line and leaves the image empty.
#include "stage/base/Ref.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace stage {

// One glyph of a rendered run: its columns [x, x + width) of the image, all rows, and
// the character code the platform reported.
struct ImageSubData {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int code = 0;
};

class Image : public Ref {
public:
    enum Format { kFmtJpg, kFmtPng, kFmtTiff, kFmtRawData, kFmtUnknown };

    Image() = default;

    // Reads a file through the file utilities (relative or full path).
    bool initWithImageFile(const std::string& path);
    // Decodes bytes; kFmtUnknown detects the format from the signature.
    bool initWithImageData(const unsigned char* data, size_t length, Format format = kFmtUnknown);
    // Takes raw 8-bit RGBA (hasAlpha) or RGB pixels, rows top-down.
    bool initWithRawData(const unsigned char* data, int width, int height, bool hasAlpha,
                         bool premultipliedAlpha);

    const unsigned char* getData() const { return m_data.data(); }
    unsigned char* getData() { return m_data.data(); }
    size_t getDataLen() const { return m_data.size(); }
    int getWidth() const { return m_nWidth; }
    int getHeight() const { return m_nHeight; }
    int getBitsPerComponent() const { return 8; }
    bool hasAlpha() const { return m_bHasAlpha; }
    bool isPremultipliedAlpha() const { return m_bPremultiplied; }
    int bytesPerPixel() const { return m_bHasAlpha ? 4 : 3; }
    bool isEmpty() const { return m_data.empty(); }

    // Renders text (UTF-8) as one row of glyphs through the platform text renderer,
    // keeping one sub-data record per glyph and the baseline distance from the top.
    // Without a renderer the image stays empty (logged).
    bool initWithStringDetail(const std::string& text, const std::string& fontName, int fontSize);
    // The glyph records of a rendered run (null when there are none) and their number.
    const ImageSubData* getSubData() const {
        return m_subData.empty() ? nullptr : m_subData.data();
    }
    int getSubDataCount() const { return static_cast<int>(m_subData.size()); }
    int getFontAlign() const { return m_fontAlign; }

    // Writes the image as PNG (RGBA or RGB as held; premultiplied colours are written
    // as they are). False with a log line on failure.
    bool saveToPNG(const std::string& path) const;
    // Writes 8-bit RGBA or RGB rows (top-down) as PNG.
    static bool writePNG(const std::string& path, const unsigned char* pixels, int width,
                         int height, bool hasAlpha);
    static Format detectFormat(const unsigned char* data, size_t length);
    // Whether a picture of that size may be decoded (bounded so that hostile headers
    // cannot ask for huge allocations).
    static bool isSizeAcceptable(unsigned long long width, unsigned long long height);

    // Multiplies the colour of every RGBA pixel by its alpha.
    static void premultiplyAlpha(unsigned char* rgba, size_t pixelCount);

private:
    bool decodePNG(const unsigned char* data, size_t length);
    bool decodeJPEG(const unsigned char* data, size_t length);
    bool decodeTIFF(const unsigned char* data, size_t length);
    void clear();

    std::vector<unsigned char> m_data;
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bHasAlpha = false;
    bool m_bPremultiplied = false;
    std::vector<ImageSubData> m_subData;
    int m_fontAlign = 0;
};

} // namespace stage
