#pragma once
// The system's GL view. It is the engine's shared view, so both accessors return the
// same object; its end also ends the debugger and the thread framework.
#include "stage/director/EGLView.h"

class QnEGLView : public stage::EGLView {
public:
    // Creates the view on first use and installs it as the engine's shared view.
    static QnEGLView* sharedOpenGLView();

    void end() override;

private:
    QnEGLView();
};
