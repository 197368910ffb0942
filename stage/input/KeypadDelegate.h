#pragma once
// What a receiver of the hardware back and menu keys implements.
namespace stage {

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

} // namespace stage
