/*
 * Supplies the blending that the keyframe curves call for a segment: linear per component for
 * pairs, vectors and colours, where f = 0.25 between 10 and 20 gives 12.5. Fractions outside 0 to
 * 1 extrapolate. Texture rectangles hold the value of the segment's first keyframe.
 */
#include "particle_nodes/ValueCurve.h"

#include "stage/platform/Log.h"

namespace stage {

Vec2 PointCurve::valueOfRegion(const Vec2& a, const Vec2& b, float f) const {
    return Vec2{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
}

Vec3 Vec3Curve::valueOfRegion(const Vec3& a, const Vec3& b, float f) const {
    return Vec3{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
}

Color4F Color4FCurve::valueOfRegion(const Color4F& a, const Color4F& b, float f) const {
    return Color4F(a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f,
                   a.a + (b.a - a.a) * f);
}

TexSR TexSRValueCurve::errValue() const {
    logPrint(LOG_ERROR, "Particles", "texture error: no texture rectangle at this time");
    return TexSR(std::string(), Rect());
}

TexSR TexSRValueCurve::valueOfRegion(const TexSR& a, const TexSR&, float) const {
    return a;
}

} // namespace stage
