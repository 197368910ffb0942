#pragma once
// Text drawn into a picture through the platform text renderer: lines broken at "\n"
// and, when a width is given, wrapped at spaces (or inside a word that does not fit),
// then placed by the alignments inside the box. The picture is white on transparent
// with premultiplied alpha.
#include "stage/base/Geometry.h"

#include <string>

namespace stage {

class Image;

enum TextAlignment { kTextAlignmentLeft, kTextAlignmentCenter, kTextAlignmentRight };
enum VerticalTextAlignment {
    kVerticalTextAlignmentTop,
    kVerticalTextAlignmentCenter,
    kVerticalTextAlignmentBottom
};

struct TextStyle {
    std::string fontName;
    int fontSize = 0;
    // In pixels. A positive width wraps lines; a positive height fixes the box height
    // (lines below it are cut). Zero means the text's own extent.
    Size dimensions;
    TextAlignment hAlignment = kTextAlignmentLeft;
    VerticalTextAlignment vAlignment = kVerticalTextAlignmentTop;
};

// False (with a log line) when there is no renderer, the text is empty or the renderer
// fails; the image is left untouched then.
bool renderTextImage(const std::string& text, const TextStyle& style, Image& image);

} // namespace stage
