#pragma once
// Receives notifications, test-console commands and the logo callbacks on behalf of
// the application object.
#include "stage/base/Ref.h"

namespace stage {
class Node;
}

class GameApplication;
class QnRestrictNotify;

class AppObserverDelegate : public stage::Ref {
public:
    explicit AppObserverDelegate(GameApplication* application) : m_pApplication(application) {}

    virtual void listenNotification(stage::Ref* object);
    virtual void listenLoadFinish(stage::Node* node);
    virtual void listenRestrictLimit(QnRestrictNotify* notify);
    virtual void listenRestrictInput(QnRestrictNotify* notify);
    virtual void listenRestrictMemory(QnRestrictNotify* notify);
    virtual void listenRestrictTexture(QnRestrictNotify* notify);
    virtual void listenFontCommand(QnRestrictNotify* notify);

    // End of the partner logo: the application's game-logo step. The logo action calls
    // the application through its observer, the target it retains.
    void listenPartnerLogoFinish(stage::Node* node);

private:
    GameApplication* m_pApplication; // not owned
};
