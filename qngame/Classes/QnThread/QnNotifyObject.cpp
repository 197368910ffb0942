#include "QnThread/QnNotifyObject.h"

#include "QnThread/QnMainRunQueue.h"
#include "QnThread/QnThread.h"
#include "stage/director/Director.h"
#include "stage/scheduler/Scheduler.h"

namespace QnNsThread {
namespace {
QnNotifyObject* s_pump = nullptr;
} // namespace

void QnNotifyObject::startPump() {
    if (s_pump)
        return;
    s_pump = new QnNotifyObject();
    stage::Director::sharedDirector()->getScheduler()->scheduleSelector(
        schedule_selector(QnNotifyObject::updateNotify), s_pump, 0, false);
}

void QnNotifyObject::updateNotify(float dt) {
    (void)dt;
    // The batch array is kept between frames for its capacity, and taken out of the
    // object while it runs, so that a nested frame step cannot disturb it.
    std::vector<QnIRun*> runs;
    runs.swap(m_spare);
    QnMainRunQueue::takeAll(runs);
    for (QnIRun* run : runs)
        QnThread::QnRespond(run);
    runs.clear();
    m_spare.swap(runs);
}

} // namespace QnNsThread
