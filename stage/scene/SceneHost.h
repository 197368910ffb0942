#pragma once
// What the scene graph takes from the director that runs it: its managers, the window and
// the scales. The director implements it and registers how to reach it, so that the scene
// layer includes nothing above it.
#include "stage/base/AffineTransform.h"
#include "stage/base/Geometry.h"

namespace stage {

class ActionManager;
class KeypadDispatcher;
class Scheduler;
class TouchDispatcher;

class SceneHost {
public:
    virtual Scheduler* getScheduler() const = 0;
    virtual ActionManager* getActionManager() const = 0;
    virtual TouchDispatcher* getTouchDispatcher() const = 0;
    virtual KeypadDispatcher* getKeypadDispatcher() const = 0;
    virtual Size getWinSize() const = 0;
    virtual float getScaledCoef() const = 0;
    virtual float getScaledFontSize(float size) const = 0;
    virtual AffineTransform getFramebufferTransform() const = 0;
    // The GL view's scale from points to pixels; (1, 1) without a view.
    virtual Point getViewScale() const = 0;

    // What off-screen rendering needs: the window in pixels, the 2D projection, the
    // framebuffer origin and the design window's scale.
    virtual Size getWinSizeInPixels() const = 0;
    virtual void setProjection2D() = 0;
    virtual void identifyFramebufferTransform() = 0;
    virtual AffineTransform getInvertTransform() const = 0;
    virtual void setInvertTransform(const AffineTransform& t) = 0;
    virtual Size getWindowSizeFromAbstractSize(const Size& size) const = 0;
    virtual void deployAbstractWindowMatrix() = 0;
    // Frames a lazily painted node must stay unchanged before it is cached.
    virtual int getLazyPaintCount() const = 0;

    // The host of the scene graph: the shared director, made on first use as before.
    static SceneHost* current();
    using Provider = SceneHost* (*)();
    static void setProvider(Provider provider);

protected:
    ~SceneHost() = default;
};

} // namespace stage
