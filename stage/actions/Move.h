#pragma once
// Position actions: MoveBy moves the target by a fixed offset from where it is at the
// start; MoveTo moves it to a fixed position.
#include "stage/actions/ActionInterval.h"
#include "stage/base/Geometry.h"

namespace stage {

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Point& delta);
    bool initWithDuration(float duration, const Point& delta);

    void startWithTarget(ActionTarget* target) override;
    void update(float time) override;

protected:
    Point m_delta;
    Point m_startPosition;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Point& position);
    bool initWithDuration(float duration, const Point& position);

    void startWithTarget(ActionTarget* target) override;

protected:
    Point m_endPosition;
};

} // namespace stage
