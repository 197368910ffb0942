/*
 * Turns platform touch arrays into Touch objects for the director's dispatcher, and maps
 * rectangles in points to GL pixels. The public touch handlers all funnel into handleTouches(),
 * which keeps one Touch per id in m_touches from its begin until its end or cancel. Both end() and
 * the destructor empty that map, so a dispatch has to survive it being cleared midway.
 */
#include "stage/director/EGLView.h"

#include "stage/base/Touch.h"
#include "stage/director/Director.h"
#include "stage/input/TouchDispatcher.h"

#include <GLES2/gl2.h>

namespace stage {
namespace {
EGLView* s_sharedView = nullptr;
}

EGLView::EGLView() = default;

// Clears the shared pointer only if it names this view, so destroying an old view after a new one
// was installed leaves the new one in place.
EGLView::~EGLView() {
    releaseTouches();
    if (s_sharedView == this)
        s_sharedView = nullptr;
}

EGLView* EGLView::sharedOpenGLView() {
    return s_sharedView;
}

void EGLView::setSharedOpenGLView(EGLView* view) {
    s_sharedView = view;
}

void EGLView::end() {
    releaseTouches();
    m_bEnded = true;
}

void EGLView::swapBuffers() {
    if (m_swap)
        m_swap();
}

void EGLView::setFrameSize(float width, float height) {
    m_obScreenSize = Size(width, height);
}

void EGLView::setViewPortInPoints(float x, float y, float w, float h) {
    // The casts drop the fraction: at scale 1.5 a width of 101 points gives 151 pixels, not 151.5.
    glViewport(static_cast<GLint>(x * m_fScaleX), static_cast<GLint>(y * m_fScaleY),
               static_cast<GLsizei>(w * m_fScaleX), static_cast<GLsizei>(h * m_fScaleY));
}

void EGLView::setScissorInPoints(float x, float y, float w, float h) {
    glScissor(static_cast<GLint>(x * m_fScaleX), static_cast<GLint>(y * m_fScaleY),
              static_cast<GLsizei>(w * m_fScaleX), static_cast<GLsizei>(h * m_fScaleY));
}

void EGLView::releaseTouches() {
    for (auto& entry : m_touches)
        entry.second->release();
    m_touches.clear();
}

void EGLView::handleTouches(Phase phase, int num, const int ids[], const float xs[],
                            const float ys[]) {
    std::vector<Touch*> touches;
    for (int i = 0; i < num; ++i) {
        auto it = m_touches.find(ids[i]);
        Touch* touch = nullptr;
        if (phase == Phase::Begin) {
            // A repeated down for an id that is still down is ignored.
            if (it != m_touches.end())
                continue;
            // The reference from new belongs to m_touches and is given back on end, cancel or
            // releaseTouches().
            touch = new Touch();
            m_touches[ids[i]] = touch;
        } else {
            if (it == m_touches.end())
                continue;
            touch = it->second;
        }
        touch->setTouchInfo(ids[i], xs[i] / m_fScaleX, ys[i] / m_fScaleY);
        touches.push_back(touch);
    }
    if (touches.empty())
        return;
    // The touches outlive the dispatch even when a callback ends the view.
    for (Touch* touch : touches)
        touch->retain();
    // Indexed by Phase, so the order here must match the enum's.
    static const TouchEventType kTypes[] = {TOUCH_BEGAN, TOUCH_MOVED, TOUCH_ENDED, TOUCH_CANCELLED};
    Director::sharedDirector()->getTouchDispatcher()->dispatch(kTypes[static_cast<int>(phase)],
                                                               touches);
    if (phase == Phase::End || phase == Phase::Cancel) {
        for (Touch* touch : touches) {
            auto it = m_touches.find(touch->getID());
            // A callback may have emptied the map through end(), which already released its
            // reference. Only an entry still holding this same Touch is erased and released, so
            // that reference is not dropped twice.
            if (it != m_touches.end() && it->second == touch) {
                m_touches.erase(it);
                touch->release();
            }
        }
    }
    for (Touch* touch : touches)
        touch->release();
}

void EGLView::handleTouchesBegin(int num, const int ids[], const float xs[], const float ys[]) {
    handleTouches(Phase::Begin, num, ids, xs, ys);
}

void EGLView::handleTouchesMove(int num, const int ids[], const float xs[], const float ys[]) {
    handleTouches(Phase::Move, num, ids, xs, ys);
}

void EGLView::handleTouchesEnd(int num, const int ids[], const float xs[], const float ys[]) {
    handleTouches(Phase::End, num, ids, xs, ys);
}

void EGLView::handleTouchesCancel(int num, const int ids[], const float xs[], const float ys[]) {
    handleTouches(Phase::Cancel, num, ids, xs, ys);
}

} // namespace stage
