/*
 * Holds the player's sprite as a child and calls its roleTick() from a scheduled timer.
 */
#include "map/QuarnRoleLayer.h"

#include "map/QuarnRoleSprite.h"

QuarnRoleLayer* QuarnRoleLayer::create() {
    return stage::createNode<QuarnRoleLayer>();
}

void QuarnRoleLayer::set_player(QuarnRoleSprite* sprite) {
    if (!sprite)
        return;
    // The former player leaves the layer before the pointer changes; setting the same sprite again
    // keeps it in place.
    if (m_player && m_player != sprite)
        removeChild(m_player, true);
    m_player = sprite;
    if (!sprite->getParent())
        addChild(sprite);
}

void QuarnRoleLayer::start_timer() {
    schedule(schedule_selector(QuarnRoleLayer::roleTimer));
}

void QuarnRoleLayer::stop_timer() {
    unschedule(schedule_selector(QuarnRoleLayer::roleTimer));
}

void QuarnRoleLayer::roleTimer(float) {
    if (m_player)
        m_player->roleTick();
}
