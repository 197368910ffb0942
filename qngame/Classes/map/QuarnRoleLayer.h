#pragma once
// The layer that drives the player's role sprite: once started, the sprite takes a step
// of its walk every frame.
#include "stage/scene/Layer.h"

class QuarnRoleSprite;

class QuarnRoleLayer : public stage::Layer {
public:
    static QuarnRoleLayer* create();
    void set_player(QuarnRoleSprite* sprite);
    QuarnRoleSprite* getPlayer() const { return m_player; }
    void start_timer();
    void stop_timer();
    void roleTimer(float dt);

private:
    QuarnRoleSprite* m_player = nullptr; // a child, kept by the children list
};
