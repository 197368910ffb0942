/*
 * Moves a sprite along a path found by its map. setDestinationPoint() searches the path and sets
 * up the first leg, then each roleTick() advances along the current leg and moves the camera and
 * sprite together. At the end of a leg roleNextPathLineMove() loads the next one or stops the
 * walk.
 */
#include "map/QuarnRoleSprite.h"

#include "map/QuarnMap.h"

#include "stage/actions/Action.h"
#include "stage/director/Director.h"
#include "stage/platform/Log.h"
#include "stage/scene/Scene.h"

QuarnRoleSprite* QuarnRoleSprite::create() {
    return stage::createNode<QuarnRoleSprite>();
}

QuarnRoleSprite::~QuarnRoleSprite() {
    for (stage::Action* action : m_walk)
        if (action)
            action->release();
}

bool QuarnRoleSprite::init() {
    if (!stage::Sprite::init())
        return false;
    m_moving = false;
    m_pathIndex = 0;
    m_direction = 1;
    m_speed = 3;
    return true;
}

void QuarnRoleSprite::setWalkAction(int direction, stage::Action* action) {
    if (direction < 0 || direction > 3)
        return;
    // Retaining the new action before releasing the old one keeps it alive when the same action is
    // set again.
    if (action)
        action->retain();
    if (m_walk[direction])
        m_walk[direction]->release();
    m_walk[direction] = action;
}

// Reads the map's path arrays and falls back to the current position for an index outside them.
// m_map must be set, which both callers' entry points check.
stage::Point QuarnRoleSprite::pathPoint(int index) const {
    const int *xs = nullptr, *ys = nullptr;
    const int count = m_map->getPathInfo(&xs, &ys);
    if (index < 0 || index >= count || !xs || !ys)
        return m_current;
    return stage::Point(static_cast<float>(xs[index]), static_cast<float>(ys[index]));
}

void QuarnRoleSprite::setDestinationPoint(const stage::Point& destination) {
    if (!m_map) {
        m_moving = false;
        return;
    }
    stage::Point start = getPosition();
    if (stage::Scene* scene = stage::Director::sharedDirector()->getRunningScene()) {
        start.x += scene->getPosition().x;
        start.y += scene->getPosition().y;
    }
    if (!m_map->searchPath(start, destination, 0)) {
        m_moving = false;
        return;
    }
    m_moving = true;
    m_pathIndex = 0;
    m_current = start;
    // A leg needs two points, so a shorter path ends the walk at once.
    if (m_map->getPathSteps() >= 2) {
        m_segmentStart = pathPoint(0);
        m_segmentEnd = pathPoint(1);
        setRoleMoveDirection(QuarnMap::getLineDirection(m_segmentStart, m_segmentEnd));
    } else {
        m_moving = false;
    }
}

void QuarnRoleSprite::roleTick() {
    if (!m_moving || !m_map)
        return;
    stage::Point next;
    const int walked = QuarnMap::getLineIntervalPoint(m_segmentStart, m_segmentEnd, next, m_speed);
    m_current = next;
    // A step shorter than the speed, or one landing on the end point, finishes the leg. The sprite
    // snaps to that point, and the unused distance is not carried into the next leg.
    if (walked < m_speed || (next.x == m_segmentEnd.x && next.y == m_segmentEnd.y)) {
        m_current = m_segmentEnd;
        m_segmentStart = m_segmentEnd;
        roleNextPathLineMove();
    }
    // The rest of the leg is measured from here on the next tick. These lines also run on the tick
    // that ends the walk, so the sprite reaches the last point.
    m_segmentStart = m_current;
    m_map->setLensCentre(m_current);
    setPosition(m_current);
}

void QuarnRoleSprite::roleNextPathLineMove() {
    ++m_pathIndex;
    // A path of 4 points has 3 legs, numbered 0 to 2, so the walk stops when the index reaches 3.
    if (m_pathIndex >= m_map->getPathSteps() - 1) {
        m_moving = false;
        return;
    }
    m_segmentStart = pathPoint(m_pathIndex);
    m_segmentEnd = pathPoint(m_pathIndex + 1);
    setRoleMoveDirection(QuarnMap::getLineDirection(m_segmentStart, m_segmentEnd));
}

void QuarnRoleSprite::setRoleMoveDirection(int direction) {
    // An unchanged direction leaves the running action alone, so it does not restart at each leg.
    if (direction == m_direction)
        return;
    stage::logPrint(stage::LOG_DEBUG, "QuarnRoleSprite", "setRoleMoveDirection direction = %d",
                    direction);
    stopAllActions();
    m_direction = direction;
    if (direction >= 0 && direction <= 3 && m_walk[direction])
        runAction(m_walk[direction]);
}
