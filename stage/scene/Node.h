#pragma once
// Scene-graph node: position, anchor, content size, scale, rotation, visibility, z order
// (stable by arrival), tag, children, transform, visit and draw, and one script handler.
#include "stage/actions/ActionTarget.h"
#include "stage/base/AffineTransform.h"
#include "stage/base/Array.h"
#include "stage/base/Geometry.h"
#include "stage/base/Selector.h"

#include <memory>

namespace stage {

class Action;
class ActionManager;
class Canvas;
class CanvasConfig;
class FrameBuffer;
class Texture2D;
class Scheduler;
class GLProgram;
class NodeTransformer;
struct ScissorBox;

enum { kNodeTagInvalid = -1 };

// Two-phase creation: constructs a T, runs its init() and returns it autoreleased, or
// null when init() fails.
template <typename T> T* createNode() {
    T* node = new T();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

class Node : public ActionTarget {
public:
    static Node* create();
    Node();
    ~Node() override;
    virtual bool init();

    // Geometry.
    void setPosition(const Point& position) override;
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getPosition() const override { return m_obPosition; }
    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPoint() const { return m_obAnchorPoint; }
    const Point& getAnchorPointInPoints() const { return m_obAnchorPointInPoints; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_obContentSize; }
    virtual void setScale(float scale);
    float getScale() const { return m_fScaleX; }
    virtual void setScaleX(float sx);
    float getScaleX() const { return m_fScaleX; }
    virtual void setScaleY(float sy);
    float getScaleY() const { return m_fScaleY; }
    // Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return m_fRotation; }
    virtual void setVisible(bool visible);
    bool isVisible() const { return m_bVisible; }
    // A node that ignores its anchor for positioning (scenes and layers do).
    virtual void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_bIgnoreAnchorPointForPosition; }

    // Tree.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    Node* getChildByTag(int tag) const;
    Array* getChildren() const { return m_pChildren; }
    unsigned int getChildrenCount() const;
    Node* getParent() const { return m_pParent; }
    virtual void setParent(Node* parent) { m_pParent = parent; }
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child);
    virtual void removeChild(Node* child, bool cleanup);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int zOrder);
    // Sorts children by z order, then by order of arrival (stable).
    virtual void sortAllChildren();
    int getZOrder() const { return m_nZOrder; }
    virtual void setZOrder(int zOrder);
    unsigned int getOrderOfArrival() const { return m_uOrderOfArrival; }
    int getTag() const { return m_nTag; }
    void setTag(int tag) { m_nTag = tag; }
    void* getUserData() const { return m_pUserData; }
    void setUserData(void* data) { m_pUserData = data; }

    // Lifecycle.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    virtual void cleanup();
    bool isRunning() const { return m_bRunning; }

    // Drawing.
    virtual void draw();
    // Pushes this node's transform and paints it.
    virtual void visit();
    // Children behind, the node itself, children in front (the transform is in place).
    virtual void display();
    // The node's drawing step: through its canvas when it has one, through its cached
    // proxy texture when it is lazily painted and unchanged, else display().
    virtual void paint();

    // Proxy texture: the node's own rendering in a texture. A lazily painted node caches
    // it once it has been unchanged for the director's lazy paint count of frames; a
    // node with a canvas is always drawn through it; makeImage() snapshots the node.
    virtual void updateProxiPixelLevel();
    virtual void updateProxiTexture();
    virtual void allocProxiTexture(bool force);
    virtual void cleanProxiTexture();
    // A new texture (autoreleased) holding the node and its children as drawn now; null
    // (logged) when no texture can hold the content size.
    virtual Texture2D* makeImage();
    virtual bool getLazyPaint() const { return m_bLazyPaint; }
    virtual void setLazyPaint(bool lazy);
    // Retained; null: none.
    virtual Canvas* getCanvas() const { return m_pCanvas; }
    virtual void setCanvas(Canvas* canvas);
    // Describes what the canvas draws: the node's proxy texture over its content size.
    virtual void updateCanvasConfig(CanvasConfig* config);
    // A frame buffer of the node's content size (window pixels at pixel level); null
    // (logged) when no texture can hold it.
    virtual FrameBuffer* readyFrameBuffer();
    virtual void paintImageOnTexture(Texture2D* texture, FrameBuffer* frameBuffer);
    // The node's picture changed: its own and every ancestor's proxy must be repainted.
    void setSelfDirty();
    Texture2D* getProxiTexture() const { return m_pProxiTexture; }
    bool isProxiDirty() const { return m_bProxiDirty; }
    bool isPixelLevel() const { return m_bPixelLevel; }
    bool hasMadeImage() const { return m_bMadeImage; }
    void transform();
    void transformAncestors();
    virtual AffineTransform nodeToParentTransform();
    virtual AffineTransform parentToNodeTransform();
    AffineTransform nodeToWorldTransform();
    AffineTransform worldToNodeTransform();
    Point convertToNodeSpace(const Point& worldPoint);
    Point convertToWorldSpace(const Point& nodePoint);
    Point convertToNodeSpaceAR(const Point& worldPoint);
    Point convertToWorldSpaceAR(const Point& nodePoint);
    // A point of this node's space in the current render target's space (through the
    // director's framebuffer transform; valid while this node is being drawn).
    Point convertToFramebufferSpace(const Point& nodePoint);
    // current: the scissor box in force; clip: this node's content rectangle in target
    // pixels. Both in pixels of the render target.
    void getScissorClip(ScissorBox& current, ScissorBox& clip);
    Rect boundingBox();
    // Not retained: whoever sets a transformer clears it before it goes away.
    void setTransformer(NodeTransformer* transformer);
    NodeTransformer* getTransformer() const { return m_pTransformer; }
    // Retained.
    GLProgram* getShaderProgram() const { return m_pShaderProgram; }
    void setShaderProgram(GLProgram* program);

    // Actions.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag);
    unsigned int numberOfRunningActions();
    ActionManager* getActionManager() const { return m_pActionManager; }
    void setActionManager(ActionManager* manager);

    // Scheduling.
    Scheduler* getScheduler() const { return m_pScheduler; }
    void setScheduler(Scheduler* scheduler);
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllSelectors();
    void resumeSchedulerAndActions();
    void pauseSchedulerAndActions();

    // Script handler (0 = none). The node only keeps it (subclasses decide when to call
    // it and with which event codes) and releases it through the script engine.
    virtual void registerScriptHandler(int handler);
    virtual void unregisterScriptHandler();
    int getScriptHandler() const { return m_nScriptHandler; }

protected:
    // Whether child may be added here: not null, not this node or one of its ancestors,
    // and not in a tree already. A refusal is logged; addChild then does nothing.
    bool acceptsChild(const Node* child) const;
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, bool cleanup);
    void childrenAlloc();
    void setTransformDirty();
    void updateAnchorPointInPoints();
    // A change of this node that its parent's picture shows.
    void setParentDirty();
    // Keeps a texture painted from this node after a context loss: a proxy is marked
    // for repainting, a snapshot is repainted at once (while the node lives).
    void keepRepainted(Texture2D* texture, bool proxy, bool antialias);
    void drawProxiTexture();

    float m_fRotation = 0;
    float m_fScaleX = 1, m_fScaleY = 1;
    Point m_obPosition;
    Point m_obAnchorPoint;
    Point m_obAnchorPointInPoints;
    Size m_obContentSize;
    AffineTransform m_sTransform;
    AffineTransform m_sInverse;
    bool m_bTransformDirty = true;
    bool m_bInverseDirty = true;
    int m_nZOrder = 0;
    unsigned int m_uOrderOfArrival = 0;
    Array* m_pChildren = nullptr;
    Node* m_pParent = nullptr;
    int m_nTag = kNodeTagInvalid;
    void* m_pUserData = nullptr;
    GLProgram* m_pShaderProgram = nullptr;
    NodeTransformer* m_pTransformer = nullptr;
    Scheduler* m_pScheduler = nullptr;
    ActionManager* m_pActionManager = nullptr;
    bool m_bRunning = false;
    bool m_bVisible = true;
    bool m_bIgnoreAnchorPointForPosition = false;
    bool m_bReorderChildDirty = false;
    int m_nScriptHandler = 0;

    Texture2D* m_pProxiTexture = nullptr;
    bool m_bProxiDirty = false;
    bool m_bProxiRealloc = true;
    bool m_bPixelLevel = false;
    bool m_bMadeImage = false;
    bool m_bLazyPaint = false;
    int m_nLazyFrames = 0;
    Canvas* m_pCanvas = nullptr;
    CanvasConfig* m_pCanvasConfig = nullptr;
    // What the restorers of the node's textures hold: cleared when the node dies.
    std::shared_ptr<Node*> m_pSelfHandle;
};

} // namespace stage
