/*
 * Turns text into RGBA pictures with the platform text renderer. renderTextImage measures each
 * paragraph, wraps it into lines, sizes the box from the style or the text, then renders line by
 * line and copies the bitmaps into the box, which becomes the image. Image::initWithStringDetail
 * skips the layout: it takes the renderer's single bitmap as it is and records where each glyph
 * lies in it.
 */
#include "stage/io/TextImage.h"

#include "stage/base/SaturatedCast.h"
#include "stage/io/Image.h"
#include "stage/io/Utf8.h"
#include "stage/platform/Log.h"
#include "stage/platform/TextRenderer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace stage {
namespace {
const char* const kTag = "TextImage";

struct Line {
    std::u32string codes;
    int width = 0;
};

// Greedy wrap of one paragraph: break after the last space that fits, or inside a word
// that is wider than the line on its own; spaces at a break are dropped.
void wrapParagraph(const std::u32string& codes, const std::vector<int>& widths, int maxWidth,
                   std::vector<Line>& lines) {
    const size_t n = codes.size();
    if (n == 0) {
        // An empty paragraph still yields a line, so blank lines in the text keep their height.
        lines.push_back(Line());
        return;
    }
    size_t start = 0;
    while (start < n) {
        // As many characters as fit, at least one.
        size_t end = start;
        int width = 0;
        // The end == start test takes one character even if it is too wide, so the outer loop
        // always advances. A maxWidth of zero or less takes the whole paragraph.
        while (end < n && (end == start || maxWidth <= 0 || width + widths[end] <= maxWidth))
            width += widths[end++];
        size_t next = end;
        if (end < n) {
            // Starts at end itself, since a space just past the fitting part is also a break. With
            // widths of 10 and maxWidth 35, "ab cd" fits up to index 3, breaks at the space at 2
            // and gives "ab" and "cd"; "abcdef" has no space and gives "abc" and "def".
            for (size_t i = end; i > start; --i) {
                if (codes[i] == U' ') {
                    end = next = i;
                    break;
                }
            }
            while (next < n && codes[next] == U' ')
                ++next;
            while (end > start && codes[end - 1] == U' ')
                --end;
        }
        Line line;
        line.codes = codes.substr(start, end - start);
        // Summed again because the break may have moved end back from where the fitting stopped.
        for (size_t i = start; i < end; ++i)
            line.width += widths[i];
        lines.push_back(line);
        start = next;
    }
}

// Copies a rendered line into the box at (x, y), clipped to the box.
void blit(const std::vector<uint8_t>& src, int srcWidth, int srcHeight, std::vector<uint8_t>& dst,
          int dstWidth, int dstHeight, int x, int y) {
    for (int row = 0; row < srcHeight; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= dstHeight)
            continue;
        // Columns of the source that land inside the box. A 50 pixel line centred in a 40 pixel
        // box has x = -5, so from is 5, to is 45, and 40 pixels go to column 0 onwards.
        const int from = std::max(0, -x);
        const int to = std::min(srcWidth, dstWidth - x);
        if (to <= from)
            continue;
        memcpy(&dst[(static_cast<size_t>(ty) * dstWidth + x + from) * 4],
               &src[(static_cast<size_t>(row) * srcWidth + from) * 4],
               static_cast<size_t>(to - from) * 4);
    }
}
} // namespace

bool renderTextImage(const std::string& text, const TextStyle& style, Image& image) {
    TextRenderer* renderer = TextRenderer::shared();
    if (!renderer) {
        logPrint(LOG_ERROR, kTag, "no text renderer installed");
        return false;
    }
    if (text.empty())
        return false;
    const int maxWidth = saturatedInteger<int>(style.dimensions.width);
    std::vector<Line> lines;
    int lineHeight = 0;
    size_t begin = 0;
    // The comparison includes text.size() so that a trailing "\n" produces a last, empty
    // paragraph: "a\n" gives "a" and "".
    while (begin <= text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        const std::string paragraph = text.substr(begin, end - begin);
        const std::vector<int> measured =
            renderer->measureText(paragraph, style.fontName, style.fontSize);
        const std::u32string codes = utf8ToUtf32(paragraph);
        // The answer must hold two leading values, the second being the line height, and then one
        // width per code point. wrapParagraph indexes widths by code point, so any other count
        // would misalign it or run past the end.
        if (measured.size() != codes.size() + 2) {
            logPrint(LOG_ERROR, kTag, "text could not be measured");
            return false;
        }
        // The tallest paragraph sets one common height for all lines.
        lineHeight = std::max(lineHeight, measured[1]);
        wrapParagraph(codes, std::vector<int>(measured.begin() + 2, measured.end()), maxWidth,
                      lines);
        begin = end + 1;
    }
    int textWidth = 0;
    for (const Line& line : lines)
        textWidth = std::max(textWidth, line.width);
    const int textHeight = lineHeight * static_cast<int>(lines.size());
    const int boxWidth = maxWidth > 0 ? maxWidth : textWidth;
    const int boxHeight =
        style.dimensions.height > 0 ? saturatedInteger<int>(style.dimensions.height) : textHeight;
    if (boxWidth <= 0 || boxHeight <= 0 || !Image::isSizeAcceptable(boxWidth, boxHeight)) {
        logPrint(LOG_ERROR, kTag, "text box %dx%d cannot be rendered", boxWidth, boxHeight);
        return false;
    }

    // Zeroed pixels are fully transparent, which is what remains wherever no line is drawn.
    std::vector<uint8_t> box(static_cast<size_t>(boxWidth) * boxHeight * 4, 0);
    // May go negative when the text is taller than the box: 60 pixels of text in a box of 50 start
    // at -10 with bottom alignment, and blit cuts off the top.
    int y = 0;
    if (style.vAlignment == kVerticalTextAlignmentCenter)
        y = (boxHeight - textHeight) / 2;
    else if (style.vAlignment == kVerticalTextAlignmentBottom)
        y = boxHeight - textHeight;
    for (const Line& line : lines) {
        if (!line.codes.empty()) {
            TextBitmap bitmap;
            if (renderer->createTextBitmap(utf32ToUtf8(line.codes), style.fontName, style.fontSize,
                                           bitmap)) {
                int x = 0;
                if (style.hAlignment == kTextAlignmentCenter)
                    x = (boxWidth - bitmap.width) / 2;
                else if (style.hAlignment == kTextAlignmentRight)
                    x = boxWidth - bitmap.width;
                blit(bitmap.pixels, bitmap.width, bitmap.height, box, boxWidth, boxHeight, x, y);
            }
        }
        // Advances for empty lines too, which draw nothing but take up their row.
        y += lineHeight;
    }
    return image.initWithRawData(box.data(), boxWidth, boxHeight, true, true);
}

bool Image::initWithStringDetail(const std::string& text, const std::string& fontName,
                                 int fontSize) {
    clear();
    TextRenderer* renderer = TextRenderer::shared();
    if (!renderer) {
        logPrint(LOG_ERROR, kTag, "%s %d: error to get methodInfo", __func__, __LINE__);
        return false;
    }
    // The renderer's callback has checked the answer: a picture of its own size, a code
    // and a width per glyph.
    TextBitmap bitmap;
    if (!renderer->createTextBitmap(text, fontName, fontSize, bitmap) ||
        !initWithRawData(bitmap.pixels.data(), bitmap.width, bitmap.height, true, true))
        return false;
    m_fontAlign = bitmap.fontAlignment;
    int x = 0;
    for (size_t i = 0; i < std::min(bitmap.codes.size(), bitmap.widths.size()); ++i) {
        ImageSubData glyph;
        glyph.x = x;
        // Glyphs stay inside the picture whatever widths were reported.
        glyph.width = std::max(0, std::min(bitmap.widths[i], bitmap.width - x));
        glyph.height = bitmap.height;
        glyph.code = static_cast<int>(bitmap.codes[i]);
        m_subData.push_back(glyph);
        // x never exceeds the bitmap's width. In a picture 30 wide, reported widths 12, 12, 12
        // become 12, 12, 6, and later glyphs get 0.
        x += glyph.width;
    }
    return true;
}

} // namespace stage
