#pragma once
// The copies of a label's glyphs that each font style draws, in drawing order: each with
// an offset in points and the colour it takes (the frame colour, the text colour or
// black, all with the label's opacity).
#include "stage/scene/LabelColorProtocol.h"

namespace stage {

constexpr int kLabelStyleMaxCopies = 6;

enum LabelCopyColour { kLabelCopyFrame, kLabelCopyText, kLabelCopyBlack };

struct LabelStyleCopy {
    float x, y;
    LabelCopyColour colour;
};

struct LabelStyleCopies {
    int count;
    LabelStyleCopy copies[kLabelStyleMaxCopies];
};

// A style outside the known ones draws the plain text.
const LabelStyleCopies& labelStyleCopies(int style);

} // namespace stage
