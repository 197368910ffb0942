/*
 * Measures and draws text with FreeType, one glyph after another along a pen position. Both public
 * text calls take m_mutex, get a face from faceFor set to the wanted size, and add up the same
 * rounded advances, so measured and drawn widths agree. createTextBitmap gathers 8-bit coverage
 * for the whole run, turns it into Java-ordered pixels and passes them to initTextBitmap, which
 * fills the bitmap registered by PendingTextBitmap. The lock covers the whole call because a
 * face's size and its single glyph slot are shared state.
 */
#include "stage/platform/linux/FreeTypeTextRenderer.h"

#include "stage/io/Utf8.h"
#include "stage/platform/Log.h"
#include "stage/platform/TextBitmapCallback.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace stage {
namespace {
const char* const kTag = "FreeTypeTextRenderer";
// Beyond these the Java side could not allocate the bitmap either.
constexpr long long kMaxBitmapWidth = 32768;
// 67,108,864 pixels, or 256 MiB at 4 bytes each. A run of the full 32768 width may therefore be at
// most 2048 high.
constexpr long long kMaxBitmapPixels = 64ll * 1024 * 1024;
constexpr int kMaxFontSize = 1024;

// The header keeps the handle as void* and so needs no FreeType include; this turns it back.
FT_Library library(void* handle) {
    return static_cast<FT_Library>(handle);
}

// Control characters take no room and draw nothing, as in the Java renderer's paint.
bool isControl(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code < 0xA0);
}
} // namespace

// An open font with the metrics of the size last set. It owns the FT_Face, which must be released
// before the library is shut down.
struct FreeTypeTextRenderer::Face {
    FT_Face face = nullptr;
    int pixelSize = 0;
    int ascent = 0;
    int descent = 0;

    ~Face() {
        if (face)
            FT_Done_Face(face);
    }

    bool setSize(int size) {
        // Runs mostly repeat a size, so an unchanged one skips the rescaling. pixelSize changes
        // only after FreeType accepted the new size.
        if (size == pixelSize)
            return true;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0)
            return false;
        pixelSize = size;
        // FreeType rounds the scaled ascender up and the descender down to whole pixels.
        ascent = static_cast<int>(face->size->metrics.ascender >> 6);
        // Metrics are in 1/64 pixel and the descender is negative below the baseline: -320 becomes
        // 320 >> 6 = 5. With an ascender of 1152, or 18 pixels, a line is 23 high.
        descent = static_cast<int>(-face->size->metrics.descender >> 6);
        return true;
    }

    // Advance width in whole pixels; loads the glyph (rendered when render is set).
    int load(char32_t code, bool render) {
        if (isControl(code))
            return 0;
        FT_Int32 flags = FT_LOAD_TARGET_LIGHT;
        if (render)
            flags |= FT_LOAD_RENDER;
        // A glyph that cannot be loaded counts as width 0, so the run goes on without it.
        if (FT_Load_Char(face, code, flags) != 0)
            return 0;
        // Adding 32, half a pixel in 1/64 units, rounds to the nearest pixel: an advance of 600
        // (9.375) gives 9, and 620 (9.69) gives 10.
        return static_cast<int>((face->glyph->advance.x + 32) >> 6);
    }
};

FreeTypeTextRenderer::FreeTypeTextRenderer(const std::string& defaultFontFile) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        logPrint(LOG_ERROR, kTag, "FreeType cannot be initialised");
        return;
    }
    m_library = lib;
    auto face = std::make_unique<Face>();
    if (FT_New_Face(lib, defaultFontFile.c_str(), 0, &face->face) != 0) {
        logPrint(LOG_ERROR, kTag, "cannot open font \"%s\"", defaultFontFile.c_str());
        // Keeps the Face destructor from releasing a face that was never opened. m_default stays
        // null, which is what isValid reports.
        face->face = nullptr;
        return;
    }
    m_default = std::move(face);
}

FreeTypeTextRenderer::~FreeTypeTextRenderer() {
    // Faces go before the library: FT_Done_FreeType also frees the faces still open, and the Face
    // destructors would then free them again.
    m_faces.clear();
    m_default.reset();
    if (m_library)
        FT_Done_FreeType(library(m_library));
}

bool FreeTypeTextRenderer::isValid() const {
    return m_default != nullptr;
}

bool FreeTypeTextRenderer::addFont(const std::string& fontName, const std::string& fontFile) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_library)
        return false;
    auto face = std::make_unique<Face>();
    if (FT_New_Face(library(m_library), fontFile.c_str(), 0, &face->face) != 0) {
        logPrint(LOG_ERROR, kTag, "cannot open font \"%s\"", fontFile.c_str());
        face->face = nullptr;
        return false;
    }
    // A name registered before gets the new face and its old one is closed; the lock keeps that
    // from happening while a text call uses it.
    m_faces[fontName] = std::move(face);
    return true;
}

// The caller must hold m_mutex until it is done with the returned face, as another call could set
// a different size on it.
FreeTypeTextRenderer::Face* FreeTypeTextRenderer::faceFor(const std::string& fontName, int size) {
    if (size <= 0 || size > kMaxFontSize) {
        logPrint(LOG_ERROR, kTag, "font size %d not supported", size);
        return nullptr;
    }
    auto it = m_faces.find(fontName);
    Face* face = it != m_faces.end() ? it->second.get() : m_default.get();
    if (!face) {
        logPrint(LOG_ERROR, kTag, "no font");
        return nullptr;
    }
    if (!face->setSize(size)) {
        logPrint(LOG_ERROR, kTag, "font size %d cannot be set", size);
        return nullptr;
    }
    return face;
}

std::vector<int> FreeTypeTextRenderer::measureText(const std::string& text,
                                                   const std::string& fontName, int size) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Face* face = faceFor(fontName, size);
    if (!face)
        return {};
    const std::u32string codes = utf8ToUtf32(text);
    // Two leading slots for the totals, then one per code point: widths 9, 0 and 10 give {19,
    // height, 9, 0, 10}. Empty text gives {0, height}, while a missing face gives an empty vector.
    std::vector<int> result(2 + codes.size());
    int total = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        result[2 + i] = face->load(codes[i], false);
        total += result[2 + i];
    }
    result[0] = total;
    result[1] = face->ascent + face->descent;
    return result;
}

bool FreeTypeTextRenderer::createTextBitmap(const std::string& text, const std::string& fontName,
                                            int size, TextBitmap& out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Registered before anything can fail, so each early return below leaves out empty, and still
    // alive when initTextBitmap looks for it.
    PendingTextBitmap pending(out);
    Face* face = faceFor(fontName, size);
    if (!face)
        return false;
    const std::u32string codes = utf8ToUtf32(text);
    std::vector<int32_t> javaCodes(codes.begin(), codes.end());
    std::vector<int32_t> widths(codes.size());
    long long width = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        // This first pass only measures, because the image's full width must be known before the
        // coverage buffer is allocated.
        widths[i] = face->load(codes[i], false);
        width += widths[i];
    }
    const int height = face->ascent + face->descent;
    // Nothing to draw: the Java side does not call back either.
    if (width <= 0 || height <= 0)
        return false;
    if (width > kMaxBitmapWidth || width * height > kMaxBitmapPixels) {
        logPrint(LOG_ERROR, kTag, "text bitmap %lldx%d too large", width, height);
        return false;
    }
    const int bitmapWidth = static_cast<int>(width);
    std::vector<uint8_t> coverage(static_cast<size_t>(width) * height, 0);
    int penX = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        if (isControl(codes[i]))
            continue;
        face->load(codes[i], true);
        // Refers to the face's one glyph slot, which the next load overwrites, so the glyph is
        // copied out within this turn of the loop.
        const FT_Bitmap& bitmap = face->face->glyph->bitmap;
        const int left = penX + face->face->glyph->bitmap_left;
        // bitmap_top counts up from the baseline, image rows count down from the top: with ascent
        // 18 and bitmap_top 12 the glyph starts at row 6.
        const int top = face->ascent - face->face->glyph->bitmap_top;
        // Moved on before the check below, so that a space, which has no pixels, still takes its
        // width.
        penX += widths[i];
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || !bitmap.buffer)
            continue;
        for (unsigned int row = 0; row < bitmap.rows; ++row) {
            // A glyph may reach outside its own cell; it is cut only at the edges of the image.
            const int y = top + static_cast<int>(row);
            if (y < 0 || y >= height)
                continue;
            const uint8_t* src = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
            for (unsigned int col = 0; col < bitmap.width; ++col) {
                const int x = left + static_cast<int>(col);
                if (x < 0 || x >= bitmapWidth || src[col] == 0)
                    continue;
                // Overlapping glyphs compose as painting one over the other would.
                uint8_t& dst = coverage[static_cast<size_t>(y) * bitmapWidth + x];
                // Half over half: 128 + 128 * 127 / 255 = 191. The sum cannot pass 255, since the
                // second term is at most 255 - src.
                dst = static_cast<uint8_t>(src[col] + dst * (255 - src[col]) / 255);
            }
        }
    }
    // White premultiplied, packed as the Java bitmap delivers its pixels.
    std::vector<uint8_t> pixels(coverage.size() * 4);
    for (size_t i = 0; i < coverage.size(); ++i)
        javaPixel(coverage[i], coverage[i], coverage[i], coverage[i], &pixels[i * 4]);
    // The answer only points into the local vectors, which live until initTextBitmap has returned.
    // Control characters stay in with width 0, so codes and widths pair up.
    TextBitmapAnswer answer;
    answer.width = bitmapWidth;
    answer.height = height;
    answer.pixels = pixels.data();
    answer.pixelBytes = pixels.size();
    answer.fontAlignment = face->ascent;
    answer.codes = javaCodes.data();
    answer.codeCount = javaCodes.size();
    answer.widths = widths.data();
    answer.widthCount = widths.size();
    return initTextBitmap(answer);
}

} // namespace stage
