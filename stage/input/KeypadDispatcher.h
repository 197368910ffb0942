#pragma once
// Delivers the hardware back and menu keys to every registered delegate, in order of
// registration. Delegates may be added or removed from inside a callback.
#include "stage/base/Ref.h"

#include <memory>

namespace stage {

class KeypadDelegate;

enum KeypadMSGType { kTypeBackClicked = 1, kTypeMenuClicked = 2 };

class KeypadDispatcher : public Ref {
public:
    KeypadDispatcher();
    ~KeypadDispatcher() override;

    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    bool hasDelegate(const KeypadDelegate* delegate) const;

    // False when no delegate received the key.
    bool dispatchKeypadMSG(KeypadMSGType type);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace stage
