/*
 * Connects a layer to the touch and keypad dispatchers, passes its touches to a script function
 * and limits its drawing to its own rectangle. The setters and onEnter/onExit store state and then
 * call the two update methods, which compare the enabled flags and m_bRunning with what is
 * registered. Touches that the dispatcher delivers go through runScriptTouch or runScriptTouches
 * to the script engine, and without a handler or an engine they end there. paint works apart from
 * this and changes the scissor state only around Node::paint.
 */
#include "stage/scene/Layer.h"

#include "stage/gl/GLError.h"
#include "stage/input/KeypadDispatcher.h"
#include "stage/input/TouchDispatcher.h"
#include "stage/scene/SceneHost.h"
#include "stage/scene/ScissorBox.h"
#include "stage/script/ScriptEngine.h"

#include <GLES2/gl2.h>

namespace stage {

Layer* Layer::create() {
    return createNode<Layer>();
}

// The two registered flags tell whether a dispatcher still holds this layer. Without the removals
// it would keep a pointer to a destroyed object.
Layer::~Layer() {
    unregisterScriptTouchHandler();
    // A layer entered directly (never added to a scene) is still registered here.
    if (m_bTouchRegistered)
        SceneHost::current()->getTouchDispatcher()->removeDelegate(this);
    if (m_bKeypadRegistered)
        SceneHost::current()->getKeypadDispatcher()->removeDelegate(this);
}

bool Layer::init() {
    // With the anchor ignored for position, position (0, 0) puts the layer's origin at its
    // parent's origin, while the centre anchor still makes scaling and rotation turn about the
    // middle.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(SceneHost::current()->getWinSize());
    return true;
}

void Layer::updateTouchRegistration() {
    TouchDispatcher* dispatcher = SceneHost::current()->getTouchDispatcher();
    // An existing registration is dropped even if the layer stays enabled, because mode, priority
    // and swallowing are handed over only when registering. A change of priority from 0 to 5 on a
    // running layer thus becomes a removal followed by a new registration with 5.
    if (m_bTouchRegistered) {
        dispatcher->removeDelegate(this);
        m_bTouchRegistered = false;
    }
    if (m_bTouchEnabled && m_bRunning) {
        registerWithTouchDispatcher();
        m_bTouchRegistered = true;
    }
}

void Layer::updateKeypadRegistration() {
    KeypadDispatcher* dispatcher = SceneHost::current()->getKeypadDispatcher();
    bool wanted = m_bKeypadEnabled && m_bRunning;
    // Nothing about a keypad registration can change but its presence, so equal states need no
    // call. This also lets setKeypadEnabled go without a check of its own.
    if (wanted == m_bKeypadRegistered)
        return;
    if (wanted)
        dispatcher->addDelegate(this);
    else
        dispatcher->removeDelegate(this);
    m_bKeypadRegistered = wanted;
}

void Layer::onEnter() {
    // Must come first: it sets m_bRunning, which both updates test. Child layers have entered by
    // then, so they register before this one.
    Node::onEnter();
    updateTouchRegistration();
    updateKeypadRegistration();
}

void Layer::onExit() {
    // Clears m_bRunning, so the updates below remove the registrations while the enabled flags
    // stay set for the next onEnter.
    Node::onExit();
    updateTouchRegistration();
    updateKeypadRegistration();
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher* dispatcher = SceneHost::current()->getTouchDispatcher();
    if (m_eTouchMode == kTouchesAllAtOnce)
        dispatcher->addStandardDelegate(this, m_nTouchPriority);
    else
        dispatcher->addTargetedDelegate(this, m_nTouchPriority, m_bSwallowsTouches);
}

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == m_bTouchEnabled)
        return;
    // On a layer that is not running this only stores the wish, and onEnter carries it out.
    m_bTouchEnabled = enabled;
    updateTouchRegistration();
}

void Layer::setTouchMode(TouchesMode mode) {
    if (mode == m_eTouchMode)
        return;
    m_eTouchMode = mode;
    updateTouchRegistration();
}

void Layer::setTouchPriority(int priority) {
    if (priority == m_nTouchPriority)
        return;
    m_nTouchPriority = priority;
    updateTouchRegistration();
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallows == m_bSwallowsTouches)
        return;
    m_bSwallowsTouches = swallows;
    updateTouchRegistration();
}

void Layer::setKeypadEnabled(bool enabled) {
    m_bKeypadEnabled = enabled;
    updateKeypadRegistration();
}

void Layer::registerScriptTouchHandler(int handler, bool multiTouches, int priority,
                                       bool swallows) {
    unregisterScriptTouchHandler();
    // The fields are set directly and not through their setters, so the layer is registered again
    // once instead of up to three times. m_bTouchEnabled is left as it was: a disabled layer gets
    // no touches until setTouchEnabled(true).
    m_nScriptTouchHandler = handler;
    m_eTouchMode = multiTouches ? kTouchesAllAtOnce : kTouchesOneByOne;
    m_nTouchPriority = priority;
    m_bSwallowsTouches = swallows;
    updateTouchRegistration();
}

void Layer::unregisterScriptTouchHandler() {
    if (!m_nScriptTouchHandler)
        return;
    if (ScriptEngine* engine = ScriptEngineManager::sharedManager()->getScriptEngine())
        engine->removeLuaHandler(m_nScriptTouchHandler);
    // Zero stands for no handler, so a second call releases nothing. The dispatcher registration
    // is kept, but touchBegan then claims no touch.
    m_nScriptTouchHandler = 0;
}

int Layer::runScriptTouch(int eventType, Touch* touch) {
    ScriptEngine* engine = ScriptEngineManager::sharedManager()->getScriptEngine();
    if (!m_nScriptTouchHandler || !engine)
        return 0;
    return engine->executeTouchEvent(m_nScriptTouchHandler, eventType, touch);
}

void Layer::runScriptTouches(int eventType, const std::vector<Touch*>& touches) {
    ScriptEngine* engine = ScriptEngineManager::sharedManager()->getScriptEngine();
    if (m_nScriptTouchHandler && engine)
        engine->executeTouchesEvent(m_nScriptTouchHandler, eventType, touches);
}

// A failed handler call (-1) does not claim the touch.
bool Layer::touchBegan(Touch* touch) {
    // A result of 1 claims the touch, while 0, which also stands for a missing handler or engine,
    // leaves it unclaimed.
    return runScriptTouch(TOUCH_BEGAN, touch) > 0;
}
void Layer::touchMoved(Touch* touch) {
    runScriptTouch(TOUCH_MOVED, touch);
}
void Layer::touchEnded(Touch* touch) {
    runScriptTouch(TOUCH_ENDED, touch);
}
void Layer::touchCancelled(Touch* touch) {
    runScriptTouch(TOUCH_CANCELLED, touch);
}
void Layer::touchesBegan(const std::vector<Touch*>& touches) {
    runScriptTouches(TOUCH_BEGAN, touches);
}
void Layer::touchesMoved(const std::vector<Touch*>& touches) {
    runScriptTouches(TOUCH_MOVED, touches);
}
void Layer::touchesEnded(const std::vector<Touch*>& touches) {
    runScriptTouches(TOUCH_ENDED, touches);
}
void Layer::touchesCancelled(const std::vector<Touch*>& touches) {
    runScriptTouches(TOUCH_CANCELLED, touches);
}

void Layer::paint() {
    if (!m_bContentClip) {
        Node::paint();
        return;
    }
    ScissorBox current, clip;
    getScissorClip(current, clip);
    // Intersecting keeps a nested layer inside the clip of the layer around it: with x from 0 to
    // 100 in force and a clip from 50 to 150, drawing is limited to 50 to 100.
    ScissorBox box = clip.intersection(current);
    if (box.isEmpty())
        return;
    bool scissorWasOn = glIsEnabled(GL_SCISSOR_TEST);
    glEnable(GL_SCISSOR_TEST);
    glScissor(box.x, box.y, box.width, box.height);
    Node::paint();
    // The outer box has to be put back for siblings that are drawn later under the same clip. If
    // the test was off, switching it off is enough, since the box then has no effect.
    if (scissorWasOn)
        glScissor(current.x, current.y, current.width, current.height);
    else
        glDisable(GL_SCISSOR_TEST);
    STAGE_CHECK_GL_ERROR();
}

} // namespace stage
