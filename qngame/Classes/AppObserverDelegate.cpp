/*
 * Passes each callback on to its receiver and keeps no state beyond the application pointer.
 * Foreground, load and logo callbacks go to the application, which must outlive this object; the
 * test-console commands go to functions in qnrestrict, which get the notification object
 * unchanged.
 */
#include "AppObserverDelegate.h"

#include "GameApplication.h"
#include "devtools/QnRestrictCommands.h"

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
    qnrestrict::limit(notify);
}

void AppObserverDelegate::listenRestrictInput(QnRestrictNotify* notify) {
    qnrestrict::input(notify);
}

void AppObserverDelegate::listenRestrictMemory(QnRestrictNotify* notify) {
    qnrestrict::memory(notify);
}

void AppObserverDelegate::listenRestrictTexture(QnRestrictNotify* notify) {
    qnrestrict::texture(notify);
}

void AppObserverDelegate::listenFontCommand(QnRestrictNotify* notify) {
    qnrestrict::fontTexture(notify);
}
