#pragma once
// Scene-graph node: position, anchor, content size, scale, rotation, visibility, z order
// (stable by arrival), tag, children, transform, visit and draw, and one script handler.
#include "stage/actions/ActionTarget.h"
#include "stage/base/AffineTransform.h"
#include "stage/base/Array.h"
#include "stage/base/Geometry.h"
#include "stage/base/Selector.h"

namespace stage {

class Action;
class ActionManager;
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
    virtual void paint();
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
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, bool cleanup);
    void childrenAlloc();
    void setTransformDirty();
    void updateAnchorPointInPoints();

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
};

} // namespace stage
