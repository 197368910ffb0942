#pragma once
// Where a label hands its drawing when something else draws it (a batch of labels on one
// glyph atlas). The label retains its centre and tells it, in this order of slots: build
// the label's glyphs and quads, drop them, rewrite them in place, or shift them.
#include "stage/base/Geometry.h"
#include "stage/base/Ref.h"

namespace stage {

class LabelCenter : public Ref {
public:
    // The label has a new string, font style or centre: take its glyphs and quads.
    virtual void onAllocLabel() = 0;
    // Gives back what onAllocLabel took (before the change that needs a new build).
    virtual void onDeallocLabel() = 0;
    // Colour, anchor, visibility or a move that is not a plain shift: rewrite the quads.
    virtual void onUpdateLabel() = 0;
    // The label moved by delta and nothing else changed.
    virtual void onMoveLabel(const Point& delta) = 0;
};

} // namespace stage
