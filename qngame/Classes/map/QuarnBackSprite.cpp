/*
 * Fills one translucent dark rectangle, whose far corner setRect() takes from the rect's size
 * alone, dropping its origin.
 */
#include "map/QuarnBackSprite.h"

#include "stage/gl/DrawPrimitives.h"

QuarnBackSprite* QuarnBackSprite::create() {
    return stage::createNode<QuarnBackSprite>();
}

void QuarnBackSprite::setRect(const stage::Rect& rect) {
    m_to = stage::Point(rect.size.width, rect.size.height);
}

void QuarnBackSprite::draw() {
    stage::DrawPrimitives::drawSolidRect(
        m_from, m_to, stage::Color4F(2 / 255.0f, 8 / 255.0f, 19 / 255.0f, 178 / 255.0f));
}
