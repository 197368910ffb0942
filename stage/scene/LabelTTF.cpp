/*
 * Turns a string into a texture and draws it as one or more offset, tinted copies of a single
 * quad. A new text, font or box runs updateTexture, which takes either the paragraph or the
 * glyph-image route. Both routes end in setTextureRect, which lays out the sprite's quad and
 * derives the styled copies and line points from it, so draw mostly sends stored vertices. With a
 * label centre set, the label keeps no texture; glyph changes reach the centre as a dealloc and
 * alloc pair around the change, and changes of colour or placement as updates or moves.
 */
#include "stage/scene/LabelTTF.h"

#include "stage/base/Assert.h"
#include "stage/base/SaturatedCast.h"
#include "stage/gl/DrawPrimitives.h"
#include "stage/gl/DrawStats.h"
#include "stage/gl/GLError.h"
#include "stage/gl/GLProgram.h"
#include "stage/gl/GLStateCache.h"
#include "stage/gl/QuadIndices.h"
#include "stage/gl/Texture2D.h"
#include "stage/gl/VertexAttribs.h"
#include "stage/io/Utf8.h"
#include "stage/platform/Log.h"
#include "stage/scene/LabelStyleCopies.h"
#include "stage/scene/SceneHost.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace stage {

namespace {
const char* const kTag = "LabelTTF";

// Only x and y are shifted; depth and texture coordinates carry over, so each copy samples the
// same texels as the label's own quad.
V3F_C4B_T2F_C4F styledVertex(const V3F_C4B_T2F& v, const Color4B& colour, const Point& offset) {
    V3F_C4B_T2F_C4F out;
    out.vertices = Vertex3F{v.vertices.x + offset.x, v.vertices.y + offset.y, v.vertices.z};
    out.colors = colour;
    out.texCoords = v.texCoords;
    return out;
}

Point midpoint(const Vertex3F& a, const Vertex3F& b) {
    return Point((a.x + b.x) / 2, (a.y + b.y) / 2);
}
} // namespace

LabelTTF* LabelTTF::create() {
    return createAutoreleased<LabelTTF>([](LabelTTF* l) { return l->init(); });
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return createAutoreleased<LabelTTF>(
        [&](LabelTTF* l) { return l->initWithString(text, fontName, fontSize); });
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextAlignment hAlignment) {
    return createAutoreleased<LabelTTF>([&](LabelTTF* l) {
        return l->initWithString(text, fontName, fontSize, dimensions, hAlignment,
                                 kVerticalTextAlignmentTop);
    });
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextAlignment hAlignment,
                           VerticalTextAlignment vAlignment) {
    return createAutoreleased<LabelTTF>([&](LabelTTF* l) {
        return l->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
    });
}

LabelTTF::LabelTTF() = default;

LabelTTF::~LabelTTF() {
    // A centre still holding the label's glyphs gives them back when it goes.
    releaseAndClear(m_pLabelCenter);
    releaseStringDelegate();
}

bool LabelTTF::init() {
    return initWithString("", "", 12);
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName,
                              float fontSize) {
    return initWithString(text, fontName, fontSize, Size(), kTextAlignmentCenter,
                          kVerticalTextAlignmentTop);
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextAlignment hAlignment,
                              VerticalTextAlignment vAlignment) {
    if (!Sprite::init())
        return false;
    // Glyph images kept from an earlier initialisation belong to the old string and font, and
    // getStringDelegate would hand them out again.
    releaseStringDelegate();
    m_fontName = fontName;
    m_fFontSize = fontSize;
    m_tDimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    m_string = text;
    updateTexture();
    return true;
}

// ---- Text ----

template <typename Change> void LabelTTF::rebuildGlyphs(Change change) {
    // The centre is told before change() runs, while the getters still answer for the old string
    // and style that its glyphs were built from.
    if (m_pLabelCenter)
        m_pLabelCenter->onDeallocLabel();
    change();
    if (m_pLabelCenter)
        m_pLabelCenter->onAllocLabel();
}

void LabelTTF::setString(const std::string& text) {
    if (text == m_string)
        return;
    rebuildGlyphs([&] {
        // Must come before updateTexture, which may ask getStringDelegate for glyphs and would
        // otherwise get the images of the old string.
        releaseStringDelegate();
        m_string = text;
        updateTexture();
    });
}

void LabelTTF::setFontName(const std::string& fontName) {
    if (fontName == m_fontName)
        return;
    rebuildGlyphs([&] {
        releaseStringDelegate();
        m_fontName = fontName;
        updateTexture();
    });
}

void LabelTTF::setFontSize(float fontSize) {
    if (fontSize == m_fFontSize)
        return;
    rebuildGlyphs([&] {
        releaseStringDelegate();
        m_fFontSize = fontSize;
        updateTexture();
    });
}

// The box is not among the things the provider is asked for, so the glyph images are kept and the
// centre is not told to rebuild. The two alignment setters work the same way.
void LabelTTF::setDimensions(const Size& dimensions) {
    if (dimensions == m_tDimensions)
        return;
    m_tDimensions = dimensions;
    updateTexture();
}

void LabelTTF::setHorizontalAlignment(TextAlignment alignment) {
    if (alignment == m_hAlignment)
        return;
    m_hAlignment = alignment;
    updateTexture();
}

void LabelTTF::setVerticalAlignment(VerticalTextAlignment alignment) {
    if (alignment == m_vAlignment)
        return;
    m_vAlignment = alignment;
    updateTexture();
}

LabelStringDelegate* LabelTTF::getStringDelegate() {
    // Fetched on first use and then kept. A null answer is not remembered, so the next call asks
    // the provider again.
    if (!m_pStringDelegate) {
        const float size = SceneHost::current()->getScaledFontSize(m_fFontSize);
        m_pStringDelegate = LabelStringDelegate::provide(utf8ToUtf32(m_string), m_fontName, size);
        // The provider returns an autoreleased delegate, so the label needs its own reference to
        // keep it beyond the current pool.
        if (m_pStringDelegate)
            m_pStringDelegate->getDelegateObject()->retain();
    }
    return m_pStringDelegate;
}

// The reference is dropped through getDelegateObject because LabelStringDelegate is not a Ref
// itself and its protected destructor rules out deleting it. Clearing the pointer makes a second
// call harmless and lets the next getStringDelegate fetch anew.
void LabelTTF::releaseStringDelegate() {
    if (!m_pStringDelegate)
        return;
    m_pStringDelegate->getDelegateObject()->release();
    m_pStringDelegate = nullptr;
}

void LabelTTF::setLabelCenter(LabelCenter* centre) {
    if (centre == m_pLabelCenter)
        return;
    // The old centre gives back its glyphs while the label still holds it. updateTexture has to
    // run after the pointer changes, because it empties the label's texture when there is a centre
    // and builds one when there is none. The new centre is told last, when the label is settled.
    if (m_pLabelCenter)
        m_pLabelCenter->onDeallocLabel();
    assignRetained(m_pLabelCenter, centre);
    updateTexture();
    if (m_pLabelCenter)
        m_pLabelCenter->onAllocLabel();
}

bool LabelTTF::updateTexture() {
    // Having no texture is the right outcome here, so this returns true; a failed build below
    // clears the label in the same way but returns false.
    if (m_pLabelCenter || m_string.empty()) {
        setTexture(nullptr);
        setTextureRect(Rect());
        return true;
    }
    // Rendered at the scaled font size, shown at the label's own size in points.
    float scale = SceneHost::current()->getScaledCoef();
    // A zero scale would shrink the paragraph's box to 0 x 0, which means no box at all; 1 makes a
    // point equal a pixel.
    if (scale <= 0)
        scale = 1;
    // Glyph images make one line of text: a box or a line break needs the paragraph.
    const bool paragraph = m_tDimensions.width > 0 || m_tDimensions.height > 0 ||
                           m_string.find('\n') != std::string::npos ||
                           !LabelStringDelegate::hasProvider();
    const bool built = paragraph ? renderParagraph(scale) : composeFromGlyphs(scale);
    if (!built) {
        setTexture(nullptr);
        setTextureRect(Rect());
    }
    return built;
}

bool LabelTTF::renderParagraph(float scale) {
    SceneHost* director = SceneHost::current();
    TextStyle style;
    style.fontName = m_fontName;
    // Layout happens in whole pixels: at a scale of 2, a box of 100 x 30 points is passed on as
    // 200 x 60. The same scale goes to setTextureRect below, so that the label is still measured
    // in points.
    style.fontSize = saturatedInteger<int>(director->getScaledFontSize(m_fFontSize));
    style.dimensions =
        Size(static_cast<float>(saturatedInteger<int>(m_tDimensions.width * scale)),
             static_cast<float>(saturatedInteger<int>(m_tDimensions.height * scale)));
    style.hAlignment = m_hAlignment;
    style.vAlignment = m_vAlignment;

    Texture2D* texture = new Texture2D();
    if (!texture->initWithString(m_string, style)) {
        logPrint(LOG_ERROR, kTag, "text \"%s\" could not be rendered", m_string.c_str());
        texture->release();
        return false;
    }
    setTexture(texture);
    // Drops only the reference from new. The sprite's own reference keeps the texture alive, which
    // the size read on the next line depends on.
    texture->release();
    const Size& size = texture->getContentSize();
    setTextureRect(Rect(0, 0, size.width, size.height), false, size, scale);
    return true;
}

bool LabelTTF::composeFromGlyphs(float scale) {
    LabelStringDelegate* glyphs = getStringDelegate();
    // A registered provider can still return null for this string, and the text is then rendered
    // as a paragraph.
    if (!glyphs)
        return renderParagraph(scale);
    float widthF = 0, ascentF = 0, descentF = 0;
    glyphs->getImageMatrics(widthF, ascentF, descentF);
    const int width = saturatedInteger<int>(widthF);
    const int ascent = saturatedInteger<int>(ascentF);
    // Ascent and descent are added before the conversion so that their fractions count together:
    // 10.5 and 3.5 give 14 rows.
    const int height = saturatedInteger<int>(ascentF + descentF);
    // Checked before the bitmap is allocated, since a negative size cast to size_t would become a
    // huge one.
    if (width <= 0 || height <= 0) {
        logPrint(LOG_ERROR, kTag, "text \"%s\" has no glyph images", m_string.c_str());
        return false;
    }
    // Each glyph's columns side by side, its picture's baseline on the line's baseline.
    auto pixels =
        std::make_shared<std::vector<unsigned char>>(static_cast<size_t>(width) * height * 4, 0);
    // The next free column of the line. The bitmap starts as zeros, which are transparent pixels,
    // so whatever no glyph covers stays clear.
    int x = 0;
    for (unsigned int i = 0; i < glyphs->getGlyphCount(); ++i) {
        const LabelGlyphImage g = glyphs->getGlyphImage(i);
        // The smallest of the glyph's width, the columns left in its picture and the columns left
        // in the line, so that neither reading nor writing runs past the right edge. A glyph 20
        // wide at x 50 of a 64-wide picture copies 14 columns.
        const int columns = std::min({g.width, g.imageWidth - g.x, width - x});
        // The line's baseline lies ascent rows down. With an ascent of 20 and a fontAlign of 15
        // the glyph's first row lands on row 5, which puts its baseline on row 20.
        const int top = ascent - g.fontAlign;
        for (int row = 0; g.pixels && columns > 0 && row < g.height; ++row) {
            const int from = g.y + row, to = top + row;
            // Rows outside the picture or the line are skipped singly, so a glyph whose top is -2
            // loses its first two rows and keeps the rest.
            if (from < 0 || from >= g.imageHeight || to < 0 || to >= height)
                continue;
            const unsigned char* src =
                g.pixels + (static_cast<size_t>(from) * g.imageWidth + g.x) * 4;
            std::copy_n(src, static_cast<size_t>(columns) * 4,
                        pixels->begin() + (static_cast<size_t>(to) * width + x) * 4);
        }
        // Advances by the full width even when fewer columns were copied, so a glyph without a
        // picture leaves a gap of its width. A negative width counts as zero and never moves the
        // position back.
        x += std::max(g.width, 0);
    }
    // Captures the pixels by shared pointer and the sizes by value, but nothing of the label,
    // because the copy given to setRestorer outlives this call and may outlive the label.
    const auto upload = [pixels, width, height](Texture2D* texture) {
        if (!texture->initWithData(pixels->data(), kTexture2DPixelFormat_RGBA8888,
                                   static_cast<unsigned int>(width),
                                   static_cast<unsigned int>(height),
                                   Size(static_cast<float>(width), static_cast<float>(height))))
            return false;
        // The glyph pictures are premultiplied. The mark is set inside upload so that a restored
        // texture gets it again.
        texture->setHasPremultipliedAlpha(true);
        return true;
    };
    Texture2D* texture = new Texture2D();
    if (!upload(texture)) {
        logPrint(LOG_ERROR, kTag, "text \"%s\" could not be rendered", m_string.c_str());
        texture->release();
        return false;
    }
    // The restorer shares ownership of the bitmap, so the pixels stay in main memory for as long
    // as the texture keeps it.
    texture->setRestorer(upload);
    setTexture(texture);
    texture->release();
    const Size& size = texture->getContentSize();
    setTextureRect(Rect(0, 0, size.width, size.height), false, size, scale);
    return true;
}

// ---- Styles ----

void LabelTTF::setFontStyle(int style) {
    if (style == m_nFontStyle)
        return;
    // Styles differ in their number of copies, for example 1 for plain and 5 for outline, so the
    // centre has to take its quads anew, while the texture can stay. updateFrame also calls
    // onUpdateLabel between the dealloc and the alloc, so a centre must accept an update while it
    // holds no glyphs of this label.
    rebuildGlyphs([&] {
        m_nFontStyle = style;
        updateFrame();
    });
}

void LabelTTF::setFrameColor(const Color3B& colour) {
    m_sFrameColor = colour;
    updateFrame();
}

void LabelTTF::setLineStyle(int style) {
    m_nLineStyle = style;
    updateLineStyle();
}

void LabelTTF::setLineColor(const Color3B& colour) {
    // Read by drawLineStyle at each draw, so nothing stored has to be rebuilt.
    m_sLineColor = colour;
}

int LabelTTF::getQuadCount() const {
    return labelStyleCopies(m_nFontStyle).count;
}

void LabelTTF::getQuadOffset(Color4B* colours, Point* offsets) const {
    // The frame and black copies take the label's opacity as its own colour does
    // (premultiplied into the colour when the texture is).
    const auto withOpacity = [this](const Color3B& c) {
        // With premultiplied colours, a component of 200 at opacity 128 becomes about 100;
        // otherwise it stays 200 and only the alpha carries the opacity.
        const Color3B rgb = m_bOpacityModifyRGB ? premultipliedColor(c, m_nOpacity) : c;
        return Color4B(rgb.r, rgb.g, rgb.b, m_nOpacity);
    };
    const LabelStyleCopies& style = labelStyleCopies(m_nFontStyle);
    for (int i = 0; i < style.count; ++i) {
        const LabelStyleCopy& copy = style.copies[i];
        offsets[i] = Point(copy.x, copy.y);
        switch (copy.colour) {
        case kLabelCopyFrame:
            colours[i] = withOpacity(m_sFrameColor);
            break;
        case kLabelCopyBlack:
            colours[i] = withOpacity(colors::BLACK);
            break;
        case kLabelCopyText:
            // Takes the colour already worked out for the sprite's quad, opacity included, so
            // m_sQuad must be current. The top left corner's colour serves for the whole copy.
            colours[i] = m_sQuad.tl.colors;
            break;
        }
    }
}

const V3F_C4B_T2F_C4F_Quad* LabelTTF::getQuads() const {
    return m_pStyleQuads ? m_pStyleQuads->data() : nullptr;
}

void LabelTTF::updateFrame() {
    // Room for the largest style is allocated once and reused. Entries from getQuadCount() onwards
    // may still hold copies of an earlier style and must not be drawn.
    if (!m_pStyleQuads)
        m_pStyleQuads = std::make_unique<std::array<V3F_C4B_T2F_C4F_Quad, kMaxStyleQuads>>();
    // An override of getQuadCount or getQuadOffset must stay within kMaxStyleQuads, the size of
    // these arrays and of the stored copies.
    Color4B colours[kMaxStyleQuads];
    Point offsets[kMaxStyleQuads];
    getQuadOffset(colours, offsets);
    for (int i = 0; i < getQuadCount(); ++i) {
        V3F_C4B_T2F_C4F_Quad& quad = (*m_pStyleQuads)[i];
        quad.tl = styledVertex(m_sQuad.tl, colours[i], offsets[i]);
        quad.bl = styledVertex(m_sQuad.bl, colours[i], offsets[i]);
        quad.tr = styledVertex(m_sQuad.tr, colours[i], offsets[i]);
        quad.br = styledVertex(m_sQuad.br, colours[i], offsets[i]);
    }
    tellCentreUpdate();
}

void LabelTTF::updateLineStyle() {
    const Vertex3F& bl = m_sQuad.bl.vertices;
    const Vertex3F& br = m_sQuad.br.vertices;
    const Vertex3F& tl = m_sQuad.tl.vertices;
    const Vertex3F& tr = m_sQuad.tr.vertices;
    switch (m_nLineStyle) {
    case kLabelLineStyleUnderline:
        m_linePoints[0] = Point(bl.x, bl.y);
        m_linePoints[1] = Point(br.x, br.y);
        break;
    case kLabelLineStyleStrikeThrough:
        // Joins the middles of the left and right edges: with the bottom at y 0 and the top at y
        // 20, the line runs at y 10.
        m_linePoints[0] = midpoint(bl, tl);
        m_linePoints[1] = midpoint(br, tr);
        break;
    case kLabelLineStyleBox:
        // The corners go round the quad in order; any crossing order would make the closed polygon
        // draw diagonals.
        m_linePoints[0] = Point(bl.x, bl.y);
        m_linePoints[1] = Point(br.x, br.y);
        m_linePoints[2] = Point(tr.x, tr.y);
        m_linePoints[3] = Point(tl.x, tl.y);
        break;
    // Earlier points are left in place, since draw reads them only for the three styles above.
    default:
        break;
    }
}

void LabelTTF::updateColor() {
    // The base call goes first because the text copy takes its colour from the sprite's quad. The
    // styled copies store colours of their own and would keep the old ones without updateFrame.
    Sprite::updateColor();
    updateFrame();
}

void LabelTTF::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize,
                              float scale) {
    // Both updates below read the corners of m_sQuad, so the sprite has to lay out its quad first.
    Sprite::setTextureRect(rect, rotated, untrimmedSize, scale);
    updateFrame();
    updateLineStyle();
}

// ---- Centre ----

void LabelTTF::tellCentreUpdate() {
    if (m_pLabelCenter)
        m_pLabelCenter->onUpdateLabel();
}

void LabelTTF::setPosition(const Point& position) {
    // Kept by value because the base call replaces m_obPosition; a move from (10, 10) to (15, 8)
    // is then reported as (5, -2).
    const Point old = m_obPosition;
    Sprite::setPosition(position);
    if (!m_pLabelCenter)
        return;
    // Unscaled, a move shifts every quad by the same amount; scaled, they are laid again.
    if (m_fScaleX == 1 && m_fScaleY == 1)
        m_pLabelCenter->onMoveLabel(Point(position.x - old.x, position.y - old.y));
    else
        m_pLabelCenter->onUpdateLabel();
}

void LabelTTF::setAnchorPoint(const Point& anchor) {
    Sprite::setAnchorPoint(anchor);
    tellCentreUpdate();
}

void LabelTTF::setVisible(bool visible) {
    Sprite::setVisible(visible);
    tellCentreUpdate();
}

void LabelTTF::setScale(float scale) {
    Sprite::setScale(scale);
    tellCentreUpdate();
}

void LabelTTF::setScaleX(float sx) {
    Sprite::setScaleX(sx);
    tellCentreUpdate();
}

void LabelTTF::setScaleY(float sy) {
    Sprite::setScaleY(sy);
    tellCentreUpdate();
}

void LabelTTF::setRotation(float degrees) {
    Sprite::setRotation(degrees);
    tellCentreUpdate();
}

// ---- Drawing ----

void LabelTTF::drawQuadBatch(const V3F_C4B_T2F_C4F_Quad* quads, int count) {
    // Built on the first call and shared by all labels. Six indices per quad make its two
    // triangles, and the table covers kMaxStyleQuads quads, hence the limit on count below.
    static const std::array<GLushort, kMaxStyleQuads* 6> indices = [] {
        std::array<GLushort, kMaxStyleQuads * 6> built{};
        writeQuadIndices(built.data(), 0, kMaxStyleQuads);
        return built;
    }();
    if (!quads || count <= 0)
        return;
    count = std::min(count, kMaxStyleQuads);
    setVertexAttribPointers(&quads[0].tl);
    // The indices are read from client memory, so no element array buffer may be bound here; GL
    // would take the address as an offset into it.
    glDrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_SHORT, indices.data());
    addDrawCalls(1);
}

void LabelTTF::drawLineStyle(const Point* points, int count) {
    // GL measures line widths in pixels, so one abstract unit is converted to its width in the
    // window.
    const Size width = SceneHost::current()->getWindowSizeFromAbstractSize(Size(1, 1));
    DrawPrimitives::setLineWidth(width.width);
    DrawPrimitives::setDrawColor4B(m_sLineColor.r, m_sLineColor.g, m_sLineColor.b, m_nOpacity);
    // The closing edge gives the box its fourth side; for the two-point styles it only runs back
    // over the same line.
    DrawPrimitives::drawPoly(points, static_cast<unsigned int>(count), true);
}

void LabelTTF::draw() {
    STAGE_ASSERT(
        !m_pobBatchNode,
        "If Sprite is being rendered by SpriteBatchNode, Sprite#draw SHOULD NOT be called");
    // This covers an empty text, a failed build and a label handed to a centre, whose quads are
    // drawn elsewhere.
    if (!m_pobTexture || !m_pobTexture->getName())
        return;
    STAGE_ASSERT(m_pShaderProgram, "No shader program set for this node");
    // The copies exist only after a first updateFrame, and m_pStyleQuads is dereferenced below.
    if (!m_pStyleQuads)
        updateFrame();
    // GL sets uniforms on the program in use, so use() has to come before the built-in uniforms.
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    GLStateCache::blendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
    GLStateCache::bindTexture2D(m_pobTexture->getName());
    GLStateCache::enableVertexAttribs(kVertexAttribFlag_PosColorTex);
    drawQuadBatch(m_pStyleQuads->data(), getQuadCount());
    // Drawn after the quads so that the line lies over the text.
    if (m_nLineStyle == kLabelLineStyleUnderline || m_nLineStyle == kLabelLineStyleStrikeThrough)
        drawLineStyle(m_linePoints.data(), 2);
    else if (m_nLineStyle == kLabelLineStyleBox)
        drawLineStyle(m_linePoints.data(), 4);
    STAGE_CHECK_GL_ERROR();
}

} // namespace stage
