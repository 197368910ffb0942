/*
 * Looks up the fixed list of glyph copies for a font style, using the style's number as the table
 * index.
 */
#include "stage/scene/LabelStyleCopies.h"

namespace stage {

namespace {
// The rows follow the numbering of _QN_LABEL_FONT_STYLE, and in each row the text copy comes last
// so that it is drawn over the others.
const LabelStyleCopies kStyleCopies[] = {
    {1, {{0, 0, kLabelCopyText}}},
    {2, {{1.2f, 0.8f, kLabelCopyFrame}, {0, 0, kLabelCopyText}}},
    {5,
     {{1, 0, kLabelCopyFrame},
      {0, 1, kLabelCopyFrame},
      {-1, 0, kLabelCopyFrame},
      {0, -1, kLabelCopyFrame},
      {0, 0, kLabelCopyText}}},
    {3, {{1, 0, kLabelCopyFrame}, {-1, 0, kLabelCopyFrame}, {0, 0, kLabelCopyText}}},
    {6,
     {{1, -2, kLabelCopyBlack},
      {1, 0, kLabelCopyFrame},
      {0, 1, kLabelCopyFrame},
      {-1, 0, kLabelCopyFrame},
      {0, -1, kLabelCopyFrame},
      {0, 0, kLabelCopyText}}},
};
} // namespace

const LabelStyleCopies& labelStyleCopies(int style) {
    const int known = static_cast<int>(sizeof kStyleCopies / sizeof kStyleCopies[0]);
    return kStyleCopies[style >= 0 && style < known ? style : kLabelFontStylePlain];
}

} // namespace stage
