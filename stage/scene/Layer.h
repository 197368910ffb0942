#pragma once
// A window-sized node that receives touches and the back and menu keys while it is in
// a running scene, when enabled. A script touch handler, when registered, gets the
// touch callbacks. With content clip on, the layer's content is drawn only inside its
// own rectangle (intersected with the scissor box already in force).
#include "stage/input/KeypadDelegate.h"
#include "stage/input/TouchDelegate.h"
#include "stage/scene/Node.h"

namespace stage {

enum TouchesMode { kTouchesAllAtOnce = 0, kTouchesOneByOne = 1 };

class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    static Layer* create();
    ~Layer() override;
    bool init() override;

    void onEnter() override;
    void onExit() override;
    void paint() override;

    // Registers with the director's touch dispatcher by the touch mode: one by one as a
    // targeted delegate (priority, swallowing), or all at once as a standard delegate.
    virtual void registerWithTouchDispatcher();
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_bTouchEnabled; }
    virtual void setTouchMode(TouchesMode mode);
    TouchesMode getTouchMode() const { return m_eTouchMode; }
    virtual void setTouchPriority(int priority);
    int getTouchPriority() const { return m_nTouchPriority; }
    virtual void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return m_bSwallowsTouches; }
    virtual void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return m_bKeypadEnabled; }

    // The script function that gets the touches (owned, released through the script
    // engine). It sets the touch mode, priority and swallowing.
    virtual void registerScriptTouchHandler(int handler, bool multiTouches = false,
                                            int priority = 0, bool swallows = false);
    virtual void unregisterScriptTouchHandler();
    int getScriptTouchHandler() const { return m_nScriptTouchHandler; }

    // Without a script touch handler these do nothing (touchBegan claims nothing).
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void touchesBegan(const std::vector<Touch*>& touches) override;
    void touchesMoved(const std::vector<Touch*>& touches) override;
    void touchesEnded(const std::vector<Touch*>& touches) override;
    void touchesCancelled(const std::vector<Touch*>& touches) override;

    bool getContentClip() const { return m_bContentClip; }
    void setContentClip(bool clip) { m_bContentClip = clip; }

protected:
    // Brings the dispatcher registrations in line with the enabled flags and running state.
    void updateTouchRegistration();
    void updateKeypadRegistration();

    bool m_bTouchEnabled = false;
    bool m_bKeypadEnabled = false;
    TouchesMode m_eTouchMode = kTouchesAllAtOnce;
    int m_nTouchPriority = 0;
    bool m_bSwallowsTouches = true;
    int m_nScriptTouchHandler = 0;
    bool m_bContentClip = false;

private:
    int runScriptTouch(int eventType, Touch* touch);
    void runScriptTouches(int eventType, const std::vector<Touch*>& touches);
    bool m_bTouchRegistered = false;
    bool m_bKeypadRegistered = false;
};

} // namespace stage
