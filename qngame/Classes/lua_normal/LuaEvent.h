#pragma once
// Forwards the application's foreground (1) and background (2) notifications to a
// script handler, which it owns.
#include "stage/base/Ref.h"

class LuaEvent : public stage::Ref {
public:
    explicit LuaEvent(int handler) : m_nHandler(handler) {}
    // Stops listening and releases the handler.
    ~LuaEvent() override;

    virtual void listenToForeground(stage::Ref* object);
    virtual void listenToBackground(stage::Ref* object);
    // 1: the foreground notification, 2: the background one; other types listen to nothing.
    virtual void listenEvent(int type);

private:
    void callHandler(int value);

    int m_nHandler;
};
