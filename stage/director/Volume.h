#pragma once
// A value with listeners that fire once when it drops below their limits. A listener
// re-arms when the value rises above its limit again; the value equal to the limit
// changes nothing. Listeners may remove themselves (or others) from their callback:
// they are taken out after the round.
#include "stage/base/Ref.h"

#include <vector>

namespace stage {

class Dictionary;

using SEL_VolumeHandler = void (Ref::*)(int);
#define volume_selector(SEL) (static_cast<::stage::SEL_VolumeHandler>(&SEL))

struct VolumeEntry {
    int limit;
    Ref* target; // retained
    SEL_VolumeHandler callback;
    bool removed;
    bool fired;
};

class Volume : public Ref {
public:
    static Volume* create();
    Volume();
    ~Volume() override;

    // Nothing when target already listens.
    virtual void addLimitListener(Ref* target, SEL_VolumeHandler callback, int limit);
    virtual void removeLimitListener(Ref* target);
    // A script function called with the new value; returns the listener's id.
    virtual unsigned int addScriptListener(int handler, int limit);
    // Nothing for an unknown id.
    virtual void removeScriptListener(unsigned int id);
    virtual void setVolume(int volume);
    virtual int getVolume() const { return m_nVolume; }

private:
    std::vector<VolumeEntry>::iterator findLive(const Ref* target);
    void purgeRemoved();

    std::vector<VolumeEntry> m_entries;
    int m_nVolume = 0;
    // Depth of setVolume calls in progress (a callback may set the volume again).
    int m_nIterating = 0;
    Dictionary* m_pScriptListeners;
};

} // namespace stage
