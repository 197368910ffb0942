#pragma once
// A sprite that walks a searched path on its map, a few map units a frame, turning its
// walking action to the direction of each leg and dragging the camera along.
#include "stage/scene/Sprite.h"

namespace stage {
class Action;
}
class QuarnMap;

class QuarnRoleSprite : public stage::Sprite {
public:
    static QuarnRoleSprite* create();
    ~QuarnRoleSprite() override;
    bool init() override;

    void setMap(QuarnMap* map) { m_map = map; }
    // The walking action for a direction code 0-3 (retained).
    void setWalkAction(int direction, stage::Action* action);
    void setSpeed(int speed) { m_speed = speed; }

    void setDestinationPoint(const stage::Point& destination);
    void roleTick();
    void roleNextPathLineMove();
    void setRoleMoveDirection(int direction);

    bool isMoving() const { return m_moving; }
    int getMoveDirection() const { return m_direction; }

private:
    stage::Point pathPoint(int index) const;

    QuarnMap* m_map = nullptr;
    bool m_moving = false;
    int m_pathIndex = 0;
    int m_direction = 1;
    int m_speed = 3;
    stage::Action* m_walk[4] = {};
    stage::Point m_segmentStart, m_segmentEnd, m_current;
};
