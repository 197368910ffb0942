#pragma once
// A textured quad: a rectangle of a texture (possibly stored rotated), flips, colour
// and opacity, and a blend function. Drawn on its own, or as one quad of a sprite batch
// node's atlas when it is a descendant of that batch node. Outside a batch, a sprite
// whose rectangle lies outside the scissor box in force is not painted at all.
#include "stage/base/Color.h"
#include "stage/base/RGBAProtocol.h"
#include "stage/gl/VertexTypes.h"
#include "stage/scene/Node.h"

#include <string>

namespace stage {

class SpriteBatchNode;
class SpriteFrame;
class Texture2D;
class TextureAtlas;

class Sprite : public Node, public RGBAProtocol {
public:
    static Sprite* create();
    // Null (logged) when the file cannot be loaded.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Through the sprite-frame cache.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    ~Sprite() override;
    bool init() override;
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);

    // Texture.
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_pobTexture; }
    // rect: the part of the texture in its pixels (y downwards from the top).
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    // The same with vertex geometry divided by scale (pictures rendered at a higher
    // resolution than the points they cover, such as labels at the scaled font size).
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize,
                                float scale);
    const Rect& getTextureRect() const { return m_obRect; }
    bool isTextureRectRotated() const { return m_bRectRotated; }
    // Where the vertex rectangle sits inside the content size.
    const Point& getOffsetPosition() const { return m_obOffsetPosition; }

    // Frames.
    virtual void setDisplayFrame(SpriteFrame* frame);
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;
    // A new frame of what the sprite shows now (autoreleased).
    virtual SpriteFrame* displayFrame();

    // Flips mirror the picture, not the children.
    void setFlipX(bool flip);
    bool isFlipX() const { return m_bFlipX; }
    void setFlipY(bool flip);
    bool isFlipY() const { return m_bFlipY; }

    // Colour and opacity.
    void setColor(const Color3B& color) override;
    const Color3B& getColor() const override { return m_sColor; }
    void setOpacity(uint8_t opacity) override;
    uint8_t getOpacity() const override { return m_nOpacity; }
    // With premultiplied textures the opacity also scales the colour (on by default).
    virtual void setOpacityModifyRGB(bool modify);
    bool isOpacityModifyRGB() const { return m_bOpacityModifyRGB; }

    const BlendFunc& getBlendFunc() const { return m_sBlendFunc; }
    void setBlendFunc(const BlendFunc& blend) { m_sBlendFunc = blend; }

    // Batching.
    SpriteBatchNode* getBatchNode() const { return m_pobBatchNode; }
    // Called when the sprite joins a batch node (null: leaves it); its descendant
    // sprites follow it.
    virtual void setBatchNode(SpriteBatchNode* batchNode);
    TextureAtlas* getTextureAtlas() const { return m_pobTextureAtlas; }
    unsigned int getAtlasIndex() const { return m_uAtlasIndex; }
    void setAtlasIndex(unsigned int index) { m_uAtlasIndex = index; }
    // Writes the quad into the batch's atlas when it changed.
    virtual void updateTransform();
    bool isDirty() const { return m_bDirty; }
    void setDirty(bool dirty) { m_bDirty = dirty; }
    const V3F_C4B_T2F_Quad& getQuad() const { return m_sQuad; }

    // Node.
    void setPosition(const Point& position) override;
    void setRotation(float degrees) override;
    void setScaleX(float sx) override;
    void setScaleY(float sy) override;
    void setScale(float scale) override;
    void setAnchorPoint(const Point& anchor) override;
    void setVisible(bool visible) override;
    void ignoreAnchorPointForPosition(bool ignore) override;
    void addChild(Node* child, int zOrder, int tag) override;
    using Node::addChild;
    void removeChild(Node* child, bool cleanup) override;
    using Node::removeChild;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void paint() override;
    void display() override;
    void draw() override;
    // A sprite without children gives its canvas its own texture region, flips and
    // colour; with children, the node's proxy texture.
    void updateCanvasConfig(CanvasConfig* config) override;

protected:
    // Writes colour and opacity into the quad.
    virtual void updateColor();
    void updateBlendFunc();
    void setTextureCoords(const Rect& rect);
    virtual void setVertexRect(const Rect& rect);
    // Marks this sprite and its descendants for a quad update (inside a batch).
    void setDirtyRecursively(bool dirty);
    // A transform change inside a batch: the quads of the whole subtree need rewriting.
    void dirtyIfBatched();
    // The quad's corners in the sprite's own space.
    void updateLocalVertices();

    Texture2D* m_pobTexture = nullptr;
    SpriteBatchNode* m_pobBatchNode = nullptr;
    TextureAtlas* m_pobTextureAtlas = nullptr;
    unsigned int m_uAtlasIndex = 0;
    bool m_bDirty = false;
    bool m_bRecursiveDirty = false;
    // Hidden inside a batch because the sprite or an ancestor sprite is invisible.
    bool m_bShouldBeHidden = false;
    // The sprite's transform relative to its batch node.
    AffineTransform m_transformToBatch;

    Rect m_obRect;
    bool m_bRectRotated = false;
    float m_fRectScale = 1;
    Point m_obOffsetPosition;
    Point m_obUnflippedOffsetPositionFromCenter;
    V3F_C4B_T2F_Quad m_sQuad;

    Color3B m_sColor;
    Color3B m_sColorUnmodified;
    uint8_t m_nOpacity = 255;
    bool m_bOpacityModifyRGB = true;
    BlendFunc m_sBlendFunc;
    bool m_bFlipX = false;
    bool m_bFlipY = false;
};

} // namespace stage
