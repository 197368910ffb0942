#pragma once
// A label drawn from the glyph cells that every label of its font and size shares: one
// cell per distinct character in the shared texture, one quad per character (and one
// more per copy that its font style draws around it), all drawn with one indexed draw.
// Changes are collected in a dirty level (1 colours, 2 geometry, 3 glyphs) and carried
// out once before the node is next drawn; a lower level never lowers a pending higher one.
#include "label_nodes/Quad.h"
#include "label_nodes/TextureSplit.h"
#include "stage/base/Color.h"
#include "stage/base/RGBAProtocol.h"
#include "stage/scene/LabelColorProtocol.h"
#include "stage/scene/Node.h"

#include <cstdint>
#include <string>
#include <vector>

namespace stage {

class LabelSharedNode : public Node, public RGBAProtocol, public LabelColorProtocol {
public:
    enum { kDirtyNone = 0, kDirtyColors = 1, kDirtyQuads = 2, kDirtyGlyphs = 3 };

    // The split of (font, size) must have been allocated (an assertion otherwise).
    static LabelSharedNode* create(const std::string& text, const std::string& fontName,
                                   float fontSize);
    LabelSharedNode();
    ~LabelSharedNode() override;
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize);

    // The shared glyph texture of (font, size) with room for about count glyphs, allocated
    // once for the process; null when no texture can hold it.
    static TextureSplit* allocSharedTexture(float fontSize, const std::string& fontName, int count);
    // The shared glyph texture of (font, size), or null.
    static TextureSplit* getSharedSplit(float fontSize, const std::string& fontName);

    // UTF-8; bad sequences show as replacement characters, the text ends at a zero byte.
    virtual void setString(const std::string& text);
    virtual const std::string& getString() const { return m_string; }
    // 0 plain, 1 shadow, 2 outline, 3 side outline; other styles draw plain.
    int getFontStyle() const override { return m_fontStyle; }
    void setFontStyle(int style) override;
    const Color3B& getFrameColor() const override { return m_frameColor; }
    void setFrameColor(const Color3B& colour) override;
    void setColor(const Color3B& colour) override;
    const Color3B& getColor() const override { return m_color; }
    void setOpacity(uint8_t opacity) override;
    uint8_t getOpacity() const override { return m_opacity; }
    // Raises the pending work to level (never lowers it).
    void setDirty(int level);
    int getDirty() const { return m_dirty; }

    TextureSplit* getSplit() const { return m_pSplit; }
    const std::string& getFontName() const { return m_fontName; }
    float getFontSize() const { return m_fontSize; }
    // One sprite frame per character: its cell in the shared texture.
    Array* getSpriteFrames() const { return m_pFrames; }
    // For each character its style copies, then the character itself.
    const V3F_C4B_T2F_C4F_Quad* getQuads() const { return m_quads.data(); }
    unsigned int getQuadCount() const { return m_quadCount; }
    unsigned int getCapacity() const { return static_cast<unsigned int>(m_quads.size()); }
    const std::vector<uint16_t>& getIndices() const { return m_indices; }

    // The pending work runs before the transform, which the content size moves.
    void visit() override;
    void display() override;
    void draw() override;

private:
    void updatePending();
    void rebuildGlyphs();
    void rebuildQuads();
    void recolor();

    TextureSplit* m_pSplit = nullptr;
    std::string m_fontName;
    float m_fontSize = 16;
    std::string m_string;
    Array* m_pFrames = nullptr;
    Array* m_pTextQuads = nullptr;
    Array* m_pFrameQuads = nullptr;
    std::vector<V3F_C4B_T2F_C4F_Quad> m_quads;
    std::vector<uint16_t> m_indices;
    unsigned int m_quadCount = 0;
    int m_fontStyle = 0;
    Color3B m_frameColor{0, 0, 0};
    Color3B m_color{255, 255, 255};
    uint8_t m_opacity = 255;
    int m_dirty = kDirtyNone;
    BlendFunc m_blendFunc;
};

} // namespace stage
