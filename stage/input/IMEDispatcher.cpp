/*
 * Routes keyboard events to a single attached field through one shared, non-owning pointer, which
 * the delegate's own methods set and clear.
 */
#include "stage/input/IMEDispatcher.h"

#include "stage/base/Assert.h"
#include "stage/input/IMEDelegate.h"

namespace stage {

IMEDelegate::~IMEDelegate() {
    // Clears the dispatcher's pointer before it can dangle; detach() only compares addresses and
    // calls nothing on the dying object.
    detachWithIME();
}

void IMEDelegate::attachWithIME() {
    IMEDispatcher::sharedDispatcher()->attach(this);
}

bool IMEDelegate::detachWithIME() {
    return IMEDispatcher::sharedDispatcher()->detach(this);
}

IMEDispatcher* IMEDispatcher::sharedDispatcher() {
    static IMEDispatcher dispatcher;
    return &dispatcher;
}

void IMEDispatcher::attach(IMEDelegate* delegate) {
    STAGE_ASSERT(delegate, "Argument must be non-nil");
    // Replaces the previous field without notifying it.
    m_pAttached = delegate;
}

bool IMEDispatcher::detach(IMEDelegate* delegate) {
    // A field that has already been replaced must not disconnect its successor.
    if (!delegate || delegate != m_pAttached)
        return false;
    m_pAttached = nullptr;
    return true;
}

void IMEDispatcher::dispatchInsertText(const char* text, int length) {
    if (m_pAttached && text && length > 0)
        m_pAttached->insertText(text, length);
}

void IMEDispatcher::dispatchDeleteBackward() {
    if (m_pAttached)
        m_pAttached->deleteBackward();
}

void IMEDispatcher::dispatchInputReturn() {
    if (m_pAttached)
        m_pAttached->inputReturn();
}

void IMEDispatcher::dispatchMarkText(const std::string& text) {
    // Empty text is passed on, unlike in dispatchInsertText(), because it ends the composition.
    if (m_pAttached)
        m_pAttached->markText(text);
}

std::string IMEDispatcher::getContentText() {
    return m_pAttached ? m_pAttached->getContentText() : std::string();
}

} // namespace stage
