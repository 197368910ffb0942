/*
 * Converts stored view positions to GL positions at the time of the call, through one function
 * shared by all touches.
 */
#include "stage/base/Touch.h"

namespace stage {
namespace {
Touch::ViewToGL g_viewToGL = nullptr;

Point toGL(const Point& inView) {
    return g_viewToGL ? g_viewToGL(inView) : inView;
}
} // namespace

void Touch::setViewToGL(ViewToGL convert) {
    g_viewToGL = convert;
}

Point Touch::getLocation() const {
    return toGL(m_point);
}

Point Touch::getPreviousLocation() const {
    return toGL(m_prevPoint);
}

} // namespace stage
