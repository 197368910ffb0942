#include "stage/base/Touch.h"

#include "stage/director/Director.h"

namespace stage {

Point Touch::getLocation() const {
    return Director::sharedDirector()->convertToGL(m_point);
}

Point Touch::getPreviousLocation() const {
    return Director::sharedDirector()->convertToGL(m_prevPoint);
}

} // namespace stage
