#include "AppObserverDelegate.h"

#include "GameApplication.h"
#include "devtools/QnRestrictNotify.h"
#include "stage/platform/Log.h"

namespace {
// The test console's own commands come with the console; until then they are noted.
void noteConsoleCommand(const char* name, QnRestrictNotify* notify) {
    stage::logPrint(stage::LOG_DEBUG, "QnRestrict", "command %s %s not handled in this build", name,
                    notify ? notify->getSeparate(0).c_str() : "");
}
} // namespace

void AppObserverDelegate::listenNotification(stage::Ref* object) {
    (void)object;
    m_pApplication->enteredForeground();
}

void AppObserverDelegate::listenLoadFinish(stage::Node* node) {
    (void)node;
    m_pApplication->startAppverify();
}

void AppObserverDelegate::listenPartnerLogoFinish(stage::Node* node) {
    m_pApplication->showLogo(node);
}

void AppObserverDelegate::listenRestrictLimit(QnRestrictNotify* notify) {
    noteConsoleCommand("limit", notify);
}

void AppObserverDelegate::listenRestrictInput(QnRestrictNotify* notify) {
    noteConsoleCommand("input", notify);
}

void AppObserverDelegate::listenRestrictMemory(QnRestrictNotify* notify) {
    noteConsoleCommand("memory", notify);
}

void AppObserverDelegate::listenRestrictTexture(QnRestrictNotify* notify) {
    noteConsoleCommand("texture", notify);
}

void AppObserverDelegate::listenFontCommand(QnRestrictNotify* notify) {
    noteConsoleCommand("fonttex", notify);
}
