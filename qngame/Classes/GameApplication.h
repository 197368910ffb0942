#pragma once
// The application object: one per process. It configures the director when launching
// has finished, shows the partner and game logos and then runs the script start-up,
// and it takes the application into and out of the background.
#include "stage/director/Application.h"

namespace stage {
class Node;
class Scene;
} // namespace stage

class AppObserverDelegate;

class GameApplication : public stage::Application {
public:
    GameApplication();
    ~GameApplication() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    virtual void enteredForeground();
    virtual void startAppverify();

    // The game-logo step (node is ignored).
    void showLogo(stage::Node* node);

    // The start scene that carries the logos (not owned).
    static stage::Scene* getStartScene() { return pScene; }

protected:
    static AppObserverDelegate* m_pObserver;
    static stage::Scene* pScene;
};
