#pragma once
// Keeps the game's logic ticking while the application is in the background: a thread
// that runs the director's offline main loop (logic only) about every interval.
#include "stage/base/Clock.h"
#include "stage/base/Thread.h"

#include <memory>

namespace stage {

class Background : public Thread {
public:
    static Background* sharedBackground();

    Background();
    ~Background() override;

    void execute() override;
    // Starts the thread unless it runs; false when it was already running or could not start.
    bool start() override;
    // Stops the thread and waits for it, if it runs.
    virtual void end();
    virtual bool isRunning();
    virtual void setInterval(double seconds);

    // Time and sleep of the thread body (the system clock by default).
    void setClock(Clock* clock);

private:
    struct Private;
    std::unique_ptr<Private> m_private;
};

} // namespace stage
