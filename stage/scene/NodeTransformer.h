#pragma once
// Something a node can follow: the node's own transform is followed by this one's
// world matrix, in the space of the node's parent. Animation containers use it so that
// a node attached to a named item moves with that item.
#include "stage/base/AffineTransform.h"

namespace stage {

class NodeTransformer {
public:
    virtual ~NodeTransformer() = default;
    virtual AffineTransform getNodeWorldTransform() = 0;
};

} // namespace stage
