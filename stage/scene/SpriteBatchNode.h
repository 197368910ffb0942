#pragma once
// Draws all its descendant sprites (which must share its texture) as the quads of one
// texture atlas with one draw call. Only sprites may be added to it.
#include "stage/base/Color.h"
#include "stage/scene/Node.h"

#include <string>
#include <vector>

namespace stage {

class Sprite;
class Texture2D;
class TextureAtlas;

class SpriteBatchNode : public Node {
public:
    static constexpr unsigned int kDefaultCapacity = 29;

    static SpriteBatchNode* create(const std::string& file,
                                   unsigned int capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture2D* texture,
                                              unsigned int capacity = kDefaultCapacity);
    ~SpriteBatchNode() override;
    bool initWithTexture(Texture2D* texture, unsigned int capacity);
    bool initWithFile(const std::string& file, unsigned int capacity);

    TextureAtlas* getTextureAtlas() const { return m_pobTextureAtlas; }
    Texture2D* getTexture() const;
    void setTexture(Texture2D* texture);
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }

    // The descendant sprites in drawing order (their atlas indices), as of the last
    // draw or updateAtlas().
    const std::vector<Sprite*>& getDescendants() const { return m_descendants; }
    // Brings the atlas in line with the tree: drawing order, then the changed quads.
    void updateAtlas();

    void addChild(Node* child, int zOrder, int tag) override;
    using Node::addChild;
    void removeChild(Node* child, bool cleanup) override;
    using Node::removeChild;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void display() override;
    void draw() override;

private:
    void collect(Sprite* sprite, std::vector<Sprite*>& order);
    void updateTransforms(Node* node);

    TextureAtlas* m_pobTextureAtlas = nullptr;
    BlendFunc m_blendFunc;
    std::vector<Sprite*> m_descendants;
};

} // namespace stage
