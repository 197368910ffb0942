#pragma once
// The centre of a label drawn by a label batch: the label's glyphs take cells of the
// batch's glyph atlas and its styled copies take quad slots of the atlas, one per copy
// and character. The label owns the centre (the centre does not retain it); the centre
// keeps the frames it allocated so that it can give them back whatever the label has
// become. A glyph that finds no free cell is left out (logged), its copies drawn empty.
#include "label_nodes/ImageArray.h"
#include "label_nodes/LabelMaster.h"
#include "stage/scene/LabelCenter.h"

#include <vector>

namespace stage {

class LabelTTF;

class LabelCenterBatch : public LabelCenter {
public:
    static LabelCenterBatch* create(LabelTTF* label, LabelMaster* master);
    ~LabelCenterBatch() override;

    void onAllocLabel() override;
    void onDeallocLabel() override;
    void onUpdateLabel() override;
    void onMoveLabel(const Point& delta) override;

    bool isAlloced() const { return m_alloced; }
    int getQuadCount() const { return m_quadCount; }
    // The atlas slots, quads per character for each character in turn.
    const std::vector<int>& getIndices() const { return m_indices; }
    LabelMaster* getMaster() const { return m_master; }

private:
    void updateLabelOffsets();

    LabelTTF* m_label = nullptr;
    LabelMaster* m_master = nullptr;
    bool m_alloced = false;
    int m_quadCount = 0;
    int m_quadsPerChar = 0;
    ImageArray* m_frames = nullptr;
    std::vector<int> m_indices;
    // Per character: whether it got a glyph cell (a full atlas leaves it out).
    std::vector<bool> m_hasCell;
};

} // namespace stage
