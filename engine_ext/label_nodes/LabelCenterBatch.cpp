/*
 * Connects a label to the shared glyph atlas: allocation takes cells and quad slots for the
 * label's current glyphs, layout writes their vertices, and deallocation returns both. Allocation
 * and deallocation must alternate. Updates and moves in between reuse the slots, and outside that
 * span they do nothing.
 */
#include "label_nodes/LabelCenterBatch.h"

#include "stage/base/Assert.h"
#include "stage/director/Director.h"
#include "stage/platform/Log.h"
#include "stage/scene/LabelTTF.h"

namespace stage {

LabelCenterBatch* LabelCenterBatch::create(LabelTTF* label, LabelMaster* master) {
    return createAutoreleased<LabelCenterBatch>([&](LabelCenterBatch* c) {
        c->m_label = label;
        assignRetained(c->m_master, master);
        return label && master;
    });
}

LabelCenterBatch::~LabelCenterBatch() {
    // Giving the glyphs back uses only the frames and the master, not the label, so it also works
    // while the label is being destroyed. It has to come before both are released.
    if (m_alloced)
        onDeallocLabel();
    releaseAndClear(m_frames);
    releaseAndClear(m_master);
}

void LabelCenterBatch::onAllocLabel() {
    // A second allocation would overwrite m_indices and lose the slots it lists, which could then
    // not be returned.
    STAGE_ASSERT(!m_alloced, "LabelCenterBatch procedure error!");
    m_alloced = true;
    // The label's glyphs come from the string image cache, whose arrays are ImageArrays.
    ImageArray* frames = dynamic_cast<ImageArray*>(m_label->getStringDelegate());
    // Retained so that deallocation counts down the same glyphs that were counted up here, even if
    // the label has since changed its text.
    assignRetained(m_frames, frames);
    m_quadsPerChar = m_label->getQuadCount();
    const int chars = frames ? static_cast<int>(frames->count()) : 0;
    m_quadCount = chars * m_quadsPerChar;
    // With 3 quads per character and 4 characters there are 12 slots, and character 2 owns entries
    // 6 to 8.
    m_indices.assign(static_cast<size_t>(m_quadCount), 0);
    m_hasCell.assign(static_cast<size_t>(chars), false);
    int missing = 0;
    for (int i = 0; i < chars; ++i) {
        ImageFrame* frame = frames->frameAt(static_cast<unsigned int>(i));
        m_hasCell[static_cast<size_t>(i)] = m_master->addChar(frame);
        missing += m_hasCell[static_cast<size_t>(i)] ? 0 : 1;
        // A glyph without a cell keeps its slots, drawn empty, so that the label's
        // indices stay one run of copies per character.
        m_master->appendAtlas(frame, m_quadsPerChar, m_indices.data() + m_quadsPerChar * i);
    }
    // Names and chat come from the server: running out of cells must not end the game.
    if (missing > 0)
        logPrint(LOG_ERROR, "LabelCenterBatch", "char texture not enough! %d of %d glyphs left out",
                 missing, chars);
    float width = 0, ascent = 0, descent = 0;
    if (frames)
        frames->getImageMatrics(width, ascent, descent);
    // The metrics are in pixels and the content size in points. It is set before the layout
    // because the label's transform can depend on it.
    m_label->setContentSize(
        Director::sharedDirector()->getScaledContentSizeRev(Size(width, ascent + descent)));
    updateLabelOffsets();
}

void LabelCenterBatch::updateLabelOffsets() {
    if (!m_frames || m_quadCount == 0)
        return;
    Director* director = Director::sharedDirector();
    // The layout writes m_quadsPerChar copies, the number read at allocation, so a style with a
    // different number needs a deallocation and a new allocation first.
    Color4B colours[LabelTTF::kMaxStyleQuads];
    Point offsets[LabelTTF::kMaxStyleQuads];
    m_label->getQuadOffset(colours, offsets);
    const AffineTransform transform = m_label->nodeToParentTransform();
    const bool visible = m_label->isVisible();
    float width = 0, ascent = 0, descent = 0;
    m_frames->getImageMatrics(width, ascent, descent);
    // x advances in points, while y is worked out in pixels and converted when passed on. With a
    // descent of 6, a glyph 24 high with alignment 18 gets y 0, and one 18 high with alignment 18
    // gets y 6.
    float x = 0;
    for (unsigned int i = 0; i < m_frames->count(); ++i) {
        ImageFrame* frame = m_frames->frameAt(i);
        // The glyph's picture stands so that its baseline (its font alignment from the
        // picture's top) lies the line's descent above the bottom, in points.
        const float y =
            descent - static_cast<float>(frame->getHeight() - frame->getImage()->getFontAlign());
        // The m_hasCell test matters because the master may know this glyph through another label
        // even though this one holds no use of it.
        m_master->updateAtlas(frame, m_quadsPerChar, m_indices.data() + m_quadsPerChar * i,
                              visible && m_hasCell[i], colours, offsets,
                              Point(x, director->getScaledContentLenRev(y)), transform,
                              director->getScaledCoef());
        x += director->getScaledContentLenRev(static_cast<float>(frame->getWidth()));
    }
}

void LabelCenterBatch::onDeallocLabel() {
    STAGE_ASSERT(m_alloced, "LabelCenterBatch procedure error!");
    m_alloced = false;
    const int chars = m_frames ? static_cast<int>(m_frames->count()) : 0;
    for (int i = 0; i < chars; ++i) {
        // Only glyphs that were counted in are counted out; the slots go back in either case,
        // since each character reserved them.
        if (m_hasCell[static_cast<size_t>(i)])
            m_master->delChar(m_frames->frameAt(static_cast<unsigned int>(i)));
        m_master->removeAtlas(m_quadsPerChar, m_indices.data() + m_quadsPerChar * i);
    }
    releaseAndClear(m_frames);
    m_indices.clear();
    m_hasCell.clear();
    m_quadCount = 0;
}

void LabelCenterBatch::onUpdateLabel() {
    if (m_alloced)
        updateLabelOffsets();
}

void LabelCenterBatch::onMoveLabel(const Point& delta) {
    // The count is 0 before allocation and after deallocation, so a move then touches no slot.
    if (m_quadCount > 0)
        m_master->updateAtlasOffset(m_quadCount, m_indices.data(), delta);
}

} // namespace stage
