/*
 * Makes the engine's shared view a QnEGLView on first use, and on end finishes the threads before
 * the base view ends.
 */
#include "QnEGLView.h"

#include "QnDebugHooks.h"
#include "QnThread/QnThreadAll.h"
#include "stage/base/Assert.h"

QnEGLView::QnEGLView() {
    QnDebugCreate();
}

QnEGLView* QnEGLView::sharedOpenGLView() {
    auto* view = dynamic_cast<QnEGLView*>(stage::EGLView::sharedOpenGLView());
    if (!view) {
        // The cast is also null for a view of another class; the assertion tells that case from an
        // empty slot.
        STAGE_ASSERT(!stage::EGLView::sharedOpenGLView(), "another view is already shared");
        view = new QnEGLView();
        stage::EGLView::setSharedOpenGLView(view);
    }
    return view;
}

void QnEGLView::end() {
    QnDebugDestroy();
    QnThreadFinishAll();
    stage::EGLView::end();
}
