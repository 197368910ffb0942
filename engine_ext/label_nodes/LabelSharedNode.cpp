/*
 * Draws a line of text as quads from a glyph texture shared by font and size, with the style's
 * frame copies added, in one GL call. New text goes through rebuildGlyphs, which fetches the glyph
 * images, fills cells of the split and records frames. rebuildQuads then lays the frames out as
 * quads, and recolor tints them. Style and colour setters only raise a dirty level, which
 * updatePending works off before the node is shown. The Quad objects point into m_quads, so they
 * must be replaced whenever that storage is.
 */
#include "label_nodes/LabelSharedNode.h"

#include "label_nodes/SharedSplits.h"
#include "label_nodes/StringImageCache.h"
#include "stage/base/Assert.h"
#include "stage/director/Director.h"
#include "stage/gl/DrawStats.h"
#include "stage/gl/GLError.h"
#include "stage/gl/GLProgram.h"
#include "stage/gl/GLStateCache.h"
#include "stage/gl/QuadIndices.h"
#include "stage/gl/ShaderCache.h"
#include "stage/gl/VertexAttribs.h"
#include "stage/io/Utf8.h"
#include "stage/platform/Log.h"
#include "stage/scene/LabelStyleCopies.h"
#include "stage/scene/SpriteFrame.h"

#include <algorithm>
#include <cstddef>

namespace stage {

namespace {

// Quads whose vertices 16-bit indices reach.
constexpr size_t kMaxQuads = 65536 / 4;

// Where the copies of a glyph that its font style draws behind it go, in points: the
// frame copies of the label styles. Outline with shadow is not one of this label's styles.
std::vector<Point> styleOffsets(int style) {
    std::vector<Point> offsets;
    if (style == kLabelFontStyleOutlineShadow)
        return offsets;
    const LabelStyleCopies& copies = labelStyleCopies(style);
    // Copies of other colours are skipped here; rebuildQuads adds the text quad itself, at no
    // offset.
    for (int i = 0; i < copies.count; ++i)
        if (copies.copies[i].colour == kLabelCopyFrame)
            offsets.emplace_back(copies.copies[i].x, copies.copies[i].y);
    return offsets;
}

V3F_C4B_T2F_C4F_Quad zeroQuad() {
    V3F_C4B_T2F_C4F_Quad quad;
    for (V3F_C4B_T2F_C4F* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br})
        v->colors = Color4B(0, 0, 0, 0);
    return quad;
}

} // namespace

LabelSharedNode* LabelSharedNode::create(const std::string& text, const std::string& fontName,
                                         float fontSize) {
    return createAutoreleased<LabelSharedNode>(
        [&](LabelSharedNode* node) { return node->initWithString(text, fontName, fontSize); });
}

LabelSharedNode::LabelSharedNode() : m_blendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA} {}

LabelSharedNode::~LabelSharedNode() {
    // The quads point into m_quads, which is destroyed only after this body has run, so they go
    // while their storage still exists.
    releaseAndClear(m_pFrameQuads);
    releaseAndClear(m_pTextQuads);
    releaseAndClear(m_pFrames);
    releaseAndClear(m_pSplit);
}

TextureSplit* LabelSharedNode::allocSharedTexture(float fontSize, const std::string& fontName,
                                                  int count) {
    return SharedSplits::allocSharedTexture(fontSize, fontName, count);
}

TextureSplit* LabelSharedNode::getSharedSplit(float fontSize, const std::string& fontName) {
    return SharedSplits::getSharedSplit(fontSize, fontName);
}

bool LabelSharedNode::initWithString(const std::string& text, const std::string& fontName,
                                     float fontSize) {
    // A split for this font and size must be obtainable by now. The label retains it for as long
    // as it lives.
    TextureSplit* split = getSharedSplit(fontSize, fontName);
    STAGE_ASSERT(split, "no valid split for this format!");
    if (!Node::init())
        return false;
    assignRetained(m_pSplit, split);
    m_fontName = fontName;
    m_fontSize = fontSize;
    assignRetained(m_pTextQuads, Array::create());
    assignRetained(m_pFrameQuads, Array::create());
    setShaderProgram(ShaderCache::sharedShaderCache()->programForKey(kShader_PositionTextureColor));
    setAnchorPoint(Point(0.5f, 0.5f));
    // Built even for an empty text, so that a later style change has frames to lay out.
    m_string = text;
    rebuildGlyphs();
    return true;
}

void LabelSharedNode::setString(const std::string& text) {
    if (text == m_string)
        return;
    m_string = text;
    rebuildGlyphs();
}

void LabelSharedNode::setFontStyle(int style) {
    if (style == m_fontStyle)
        return;
    m_fontStyle = style;
    // A style changes the number and place of the copies but not the glyphs, so the frames are
    // kept and only the quads are laid out again.
    setDirty(kDirtyQuads);
}

void LabelSharedNode::setFrameColor(const Color3B& colour) {
    if (colour == m_frameColor)
        return;
    m_frameColor = colour;
    // Colour and opacity changes ask only for a recolouring of the existing vertices; no quad
    // moves.
    setDirty(kDirtyColors);
}

void LabelSharedNode::setColor(const Color3B& colour) {
    if (colour == m_color)
        return;
    m_color = colour;
    setDirty(kDirtyColors);
}

void LabelSharedNode::setOpacity(uint8_t opacity) {
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    setDirty(kDirtyColors);
}

void LabelSharedNode::setDirty(int level) {
    // The level only rises here, so a colour change made after a style change cannot cancel the
    // pending quad rebuild.
    if (level <= m_dirty)
        return;
    m_dirty = level;
    setSelfDirty();
}

void LabelSharedNode::visit() {
    // A hidden label keeps its pending level and does the work once it is visited while visible.
    if (m_bVisible)
        updatePending();
    Node::visit();
}

void LabelSharedNode::display() {
    updatePending();
    Node::display();
}

void LabelSharedNode::updatePending() {
    // Each step leaves the level at the next one: new glyphs need new quads.
    if (m_dirty >= kDirtyGlyphs)
        rebuildGlyphs();
    // rebuildQuads ends with recolor, so the colour step runs by itself only when nothing larger
    // is pending.
    if (m_dirty >= kDirtyQuads)
        rebuildQuads();
    else if (m_dirty == kDirtyColors)
        recolor();
    m_dirty = kDirtyNone;
}

void LabelSharedNode::rebuildGlyphs() {
    const Director* director = Director::sharedDirector();
    const std::u32string codes = utf8ToUtf32(m_string);
    ImageArray* images = StringImageCache::shared()->addStringImage(
        codes.c_str(), m_fontName.c_str(), director->getScaledFontSize(m_fontSize));
    float width = 0, ascent = 0, descent = 0;
    images->getImageMatrics(width, ascent, descent);
    const float lineHeight = ascent + descent;
    const float cellHeight = m_pSplit->getCellSize().height;
    Texture2D* texture = m_pSplit->getTexture();
    // The cache stops at a zero code, so there may be fewer images than codes.
    Array* frames = Array::createWithCapacity(images->count());
    for (unsigned int i = 0; i < images->count(); ++i) {
        ImageFrame* glyph = images->frameAt(i);
        const uint32_t code = codes[i];
        // Asked before querySplit, so that the answer describes the split as it was and pixels are
        // uploaded only for a code it did not hold.
        const bool present = m_pSplit->hasKey(code);
        TextureSplitElement* cell = m_pSplit->querySplit(code);
        if (!present && cell)
            cell->setTextureData(glyph);
        const float align = static_cast<float>(glyph->getImage()->getFontAlign());
        const float glyphHeight = static_cast<float>(glyph->getHeight());
        // Measured from the middle of the line and of the cell. With ascent 20, descent 6,
        // alignment 18, glyph height 22 and cell height 32 this is 2 + 22 - 29 = -5.
        const Point offset(0, (ascent - align) + glyphHeight - (lineHeight + cellHeight) / 2);
        // Without a free cell the frame gets an empty rectangle but keeps the glyph's width, so
        // the following characters stay in place.
        frames->addObject(SpriteFrame::createWithTexture(
            texture, cell ? cell->getRect() : Rect(), false, offset,
            Size(static_cast<float>(glyph->getWidth()), lineHeight)));
    }
    assignRetained(m_pFrames, frames);
    setContentSize(director->getScaledContentSizeRev(Size(width, lineHeight)));
    // The vertices still show the previous text until updatePending lays out the new frames.
    setDirty(kDirtyQuads);
}

void LabelSharedNode::rebuildQuads() {
    STAGE_ASSERT(m_pFrames, "create sprites without SpriteFrames!");
    // The old Quad objects are dropped first, since the assignment to m_quads below may move the
    // storage they point into.
    removeAllChildrenWithCleanup(true);
    m_pTextQuads->removeAllObjects();
    m_pFrameQuads->removeAllObjects();
    const std::vector<Point> offsets = styleOffsets(m_fontStyle);
    // One text quad is added to the frame copies, so four frame copies make 5 quads per glyph.
    const size_t perGlyph = offsets.size() + 1;
    size_t glyphs = m_pFrames->count();
    // The cut falls on whole glyphs, so no character loses part of its style: at 5 quads each,
    // 3276 glyphs fit into 16384.
    if (glyphs * perGlyph > kMaxQuads) {
        logPrint(LOG_ERROR, "LabelSharedNode", "%zu characters, drawing the first %zu", glyphs,
                 kMaxQuads / perGlyph);
        glyphs = kMaxQuads / perGlyph;
    }
    const size_t needed = glyphs * perGlyph;
    if (m_quads.size() < needed) {
        // Half as much again is reserved so that slowly growing text does not reallocate each
        // time: 10 quads get room for 17. The limit keeps the vertex numbers within 16 bits.
        const size_t capacity = std::min(needed * 3 / 2 + 2, kMaxQuads);
        m_quads.assign(capacity, zeroQuad());
        m_indices.resize(capacity * 6);
        // The index pattern depends only on the quad's position in the array, so it is written
        // once per growth and not per layout.
        writeQuadIndices(m_indices.data(), 0, static_cast<unsigned int>(capacity));
    }
    // The frames are in texture pixels of the scaled font size; the quads are in points.
    const float scale = Director::sharedDirector()->getScaledCoef();
    const Texture2D* texture = m_pSplit->getTexture();
    const Size textureSize(static_cast<float>(texture->getPixelsWide()),
                           static_cast<float>(texture->getPixelsHigh()));
    size_t next = 0;
    float x = 0;
    auto place = [&](const SpriteFrame* frame, const Point& by, Array* into) {
        Quad* quad = Quad::create(&m_quads[next++]);
        const Rect& rect = frame->getRect();
        quad->setTextureRect(rect, textureSize);
        // Only the frame's own values are divided by the scale; the style offset is already in
        // points. At scale 2, a glyph after one 20 pixels wide starts 10 points along.
        quad->setVertexRect(Rect((frame->getOffset().x + x) / scale + by.x,
                                 frame->getOffset().y / scale + by.y, rect.size.width / scale,
                                 rect.size.height / scale));
        into->addObject(quad);
    };
    for (size_t g = 0; g < glyphs; ++g) {
        const auto* frame =
            static_cast<const SpriteFrame*>(m_pFrames->objectAtIndex(static_cast<unsigned int>(g)));
        // The frame copies take the slots before their glyph's text quad, and so are drawn beneath
        // it.
        for (const Point& offset : offsets)
            place(frame, offset, m_pFrameQuads);
        place(frame, Point(0, 0), m_pTextQuads);
        x += frame->getOriginalSize().width;
    }
    // m_quads may be longer than this after a shorter text; the count keeps leftover quads from
    // being drawn.
    m_quadCount = static_cast<unsigned int>(needed);
    recolor();
}

void LabelSharedNode::recolor() {
    // The glyph texture holds premultiplied pixels: the opacity scales the colour too.
    const Color3B text = premultipliedColor(m_color, m_opacity);
    const Color3B frame = premultipliedColor(m_frameColor, m_opacity);
    for (Ref* quad : *m_pTextQuads)
        static_cast<Quad*>(quad)->setColor(text, m_opacity);
    for (Ref* quad : *m_pFrameQuads)
        static_cast<Quad*>(quad)->setColor(frame, m_opacity);
}

void LabelSharedNode::draw() {
    // The count also guards front() below, because m_quads is empty until a first glyph has been
    // laid out.
    if (m_quadCount == 0 || !m_pSplit)
        return;
    STAGE_ASSERT(m_pShaderProgram, "No shader program set for this node");
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    GLStateCache::blendFunc(m_blendFunc.src, m_blendFunc.dst);
    GLStateCache::bindTexture2D(m_pSplit->getTexture()->getName());
    GLStateCache::enableVertexAttribs(kVertexAttribFlag_PosColorTex);
    // With no buffer bound, GL reads the vertex and index pointers as addresses in client memory;
    // a buffer left bound would turn them into offsets.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    setVertexAttribPointers(&m_quads.front().tl);
    // Each quad is two triangles, hence 6 indices.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_quadCount * 6), GL_UNSIGNED_SHORT,
                   m_indices.data());
    addDrawCalls(1);
    STAGE_CHECK_GL_ERROR();
}

} // namespace stage
