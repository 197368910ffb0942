#pragma once
// A node that draws TrueType labels of one font size from one glyph atlas with a single
// draw call. Each label added becomes a client of the atlas through a batch centre; the
// labels themselves are never drawn one by one. A label taken out draws itself again.
#include "label_nodes/LabelMaster.h"
#include "stage/scene/Node.h"

namespace stage {

class LabelBatchNode : public Node {
public:
    // Null (logged) when the font size gives no glyph cell.
    static LabelBatchNode* create(float fontSize);
    bool init(float fontSize);
    ~LabelBatchNode() override;

    // Only TrueType labels are taken (anything else is refused with a log line).
    void addChild(Node* child, int zOrder, int tag) override;
    using Node::addChild;
    void removeChild(Node* child, bool cleanup) override;
    using Node::removeChild;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // Only the atlas: the children are its quads.
    void display() override;
    void draw() override;

    LabelMaster* getMaster() const { return m_master; }

private:
    LabelMaster* m_master = nullptr;
};

} // namespace stage
