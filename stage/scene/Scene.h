#pragma once
// The root of a screen: a node the size of the window, positioned by its corner.
#include "stage/scene/Node.h"

namespace stage {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

} // namespace stage
