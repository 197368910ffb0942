#pragma once
// A display-list container: children by depth, its own transform, the frame index of
// the timeline that drives it, and the children marked while that timeline restarts.
// Scene-graph nodes attached to it follow its world matrix.
#include "stage/scene/NodeTransformer.h"
#include "swf_support/SWFFrameItem.h"
#include "swf_support/SWFItemTransform.h"

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace stage {

class Node;
class SWFItemSort;

// Which part of a transform getMatrix and setMatrix copy.
enum SWF_MATRIX_TYPE {
    SWF_MATRIX_ALL = 0,
    SWF_MATRIX_MATRIX = 1,
    SWF_MATRIX_COLOR = 2,
};

class SWFFrameContain : public SWFFrameItem, public NodeTransformer {
public:
    static SWFFrameContain* create();
    ~SWFFrameContain() override;

    virtual int getDeployId() { return m_uDeployId; }
    virtual void setDeployId(int id) { m_uDeployId = id; }
    virtual int getFrameIndex() { return m_nFrameIndex; }
    virtual void setFrameIndex(int index) { m_nFrameIndex = index; }
    virtual void getMatrix(SWFItemTransform& out, int type);
    virtual void setMatrix(const SWFItemTransform& in, int type);
    virtual SWFFrameItem* getChild(int depth);
    virtual void addChild(int depth, SWFFrameItem* item);
    virtual void removeChild(int depth);
    virtual void markChildren();
    virtual void removeMarkedChildren();
    virtual void touchChild(int depth);
    // The first child (ascending depth) that matcher accepts; with recursive, searched
    // through child containers depth first.
    virtual SWFFrameItem* findChild(const std::function<bool(SWFFrameItem*)>& matcher,
                                    bool recursive);
    virtual const SWFItemTransform& getTransform() { return m_transform; }
    // The node (retained while attached) follows this container; a node attached
    // elsewhere leaves that container first.
    virtual void attachNode(Node* node);
    virtual void deattachNode(Node* node);

    // The combined matrix of the last transform pass while nodes are attached.
    AffineTransform getNodeWorldTransform() override { return m_worldMatrix; }

    void updateTransform(const SWFItemTransform& parent, SWFIRender* render) override;
    void updateNextFrame() override;

    size_t getChildCount() const;
    // The child at position index in ascending depth, and its depth.
    SWFFrameItem* getChildAt(size_t index, int* depth = nullptr) const;

private:
    void setWorldMatrix(const SWFItemTransform& combined);

    int m_uDeployId = 0xFFFF;
    int m_nFrameIndex = 0;
    SWFItemTransform m_transform;
    SWFItemSort* m_pChildren = nullptr;
    std::unique_ptr<std::set<int>> m_pMarked; // present only while a timeline restarts
    std::unique_ptr<std::vector<Node*>> m_pAttached;
    AffineTransform m_worldMatrix;
};

} // namespace stage
