#pragma once
// One item of an animation's display list. A change marks the item and the path up to
// its sequence dirty, so the sequence rebuilds its quads once.
#include "stage/base/Ref.h"
#include "swf_support/SWFInterfaces.h"

#include <string>

namespace stage {

class SWFItemTransform;

class SWFFrameItem : public Ref {
public:
    virtual SWFIDeploy* getDeployer() { return m_pDeployer; }
    virtual void setDeployer(SWFIDeploy* deployer) { m_pDeployer = deployer; }
    virtual SWFFrameItem* getParent() { return m_pParent; }
    virtual void setParent(SWFFrameItem* parent) { m_pParent = parent; }
    virtual const std::string& getName() { return m_name; }
    virtual void setName(const std::string& name) { m_name = name; }
    virtual void setDirty();
    // Writes the item's quads, transformed by parent, to render; clears the dirty flag.
    virtual void updateTransform(const SWFItemTransform& parent, SWFIRender* render) = 0;
    virtual void updateNextFrame() {}

    bool isItemDirty() const { return m_bDirty; }

protected:
    SWFIDeploy* m_pDeployer = nullptr; // the definition, owned by the player
    SWFFrameItem* m_pParent = nullptr; // not retained: the parent holds us
    std::string m_name;
    bool m_bDirty = true;
};

} // namespace stage
