#pragma once
// A script function listening to a Volume. It owns its handler and releases it through
// the script engine when it dies.
#include "stage/base/Ref.h"

namespace stage {

class VolumeScript : public Ref {
public:
    explicit VolumeScript(int handler) : m_nHandler(handler) {}
    ~VolumeScript() override;

    int getHandler() const { return m_nHandler; }
    // Calls the handler with the new volume.
    virtual void limitExceed(int volume);

private:
    int m_nHandler;
};

} // namespace stage
