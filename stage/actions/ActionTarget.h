#pragma once
// What an action acts on: a reference-counted object with a position. The scene's nodes
// implement it, so that the actions know nothing of the scene; an action that needs more
// of its target asks the target for that interface (a fade for its RGBAProtocol) and
// leaves a target without it as it is.
#include "stage/base/Geometry.h"
#include "stage/base/Ref.h"

namespace stage {

class ActionTarget : public Ref {
public:
    virtual const Point& getPosition() const = 0;
    virtual void setPosition(const Point& position) = 0;
};

} // namespace stage
