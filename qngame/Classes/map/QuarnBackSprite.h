#pragma once
// A translucent dark rectangle drawn behind texts and panels on the map.
#include "stage/scene/Node.h"

class QuarnBackSprite : public stage::Node {
public:
    static QuarnBackSprite* create();
    void setRect(const stage::Rect& rect);
    void draw() override;

private:
    stage::Point m_from;
    stage::Point m_to;
};
