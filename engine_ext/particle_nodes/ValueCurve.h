#pragma once
// Keyframe curves that animate a particle's colour, size, spin and direction over its
// normalised age, and a system's texture rectangle over its elapsed time. Keyframes keep
// their insertion order; evaluation remembers the segment it used last, so a particle
// that ages forward finds its segment in one test.
#include "stage/base/Color.h"
#include "stage/base/Geometry.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace stage {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

// A plain pair for the per-particle arithmetic: unlike the engine's Point, making one
// costs nothing beyond its two floats.
struct Vec2 {
    float x = 0, y = 0;
};

template <typename Value> class ValueCurve {
public:
    using Keyframe = std::pair<float, Value>;
    virtual ~ValueCurve() = default;

    // The value where no segment applies.
    virtual Value errValue() const = 0;
    // The value between keyframe values a and b at fraction f.
    virtual Value valueOfRegion(const Value& a, const Value& b, float f) const = 0;

    void insert(float key, const Value& value) { m_data.emplace_back(key, value); }
    void setRepeat(bool repeat) { m_repeat = repeat; }
    bool isRepeat() const { return m_repeat; }
    const std::vector<Keyframe>& getData() const { return m_data; }

    // The value at x. `changed` becomes true when the search leaves the segment used last.
    Value getYAtX(float x, bool& changed) {
        const size_t n = m_data.size();
        if (n == 0)
            return errValue();
        if (n == 1)
            return m_data[0].second;
        if (n == 2)
            return region(0, x); // no clamping: ages outside the two keys extrapolate
        const float lastKey = m_data[n - 1].first;
        if (x > lastKey) {
            // A repeating curve with a last key of 0 or less has no period to wrap into.
            if (m_repeat && lastKey > 0)
                return getYAtX(std::fmod(x, lastKey), changed);
            return m_data[n - 1].second;
        }
        const size_t segments = n - 1;
        size_t s = m_segment % segments;
        for (size_t tries = 0; tries < segments; ++tries) {
            if (m_data[s].first <= x && x <= m_data[s + 1].first) {
                m_segment = s;
                return region(s, x);
            }
            s = (s + 1) % segments;
            changed = true;
        }
        return errValue();
    }

private:
    Value region(size_t s, float x) const {
        const float span = m_data[s + 1].first - m_data[s].first;
        // Two keyframes at one key: the later value holds from there.
        const float f = span != 0 ? (x - m_data[s].first) / span : 1.0f;
        return valueOfRegion(m_data[s].second, m_data[s + 1].second, f);
    }

    std::vector<Keyframe> m_data;
    bool m_repeat = false;
    size_t m_segment = 0;
};

class FloatValueCurve : public ValueCurve<float> {
public:
    float errValue() const override { return -0.0f; }
    float valueOfRegion(const float& a, const float& b, float f) const override {
        return a + (b - a) * f;
    }
};

class PointCurve : public ValueCurve<Vec2> {
public:
    Vec2 errValue() const override { return Vec2(); }
    Vec2 valueOfRegion(const Vec2& a, const Vec2& b, float f) const override;
};

class Vec3Curve : public ValueCurve<Vec3> {
public:
    Vec3 errValue() const override { return Vec3(); }
    Vec3 valueOfRegion(const Vec3& a, const Vec3& b, float f) const override;
};

class Color4FCurve : public ValueCurve<Color4F> {
public:
    Color4F errValue() const override { return Color4F(0, 0, 0, 0); }
    Color4F valueOfRegion(const Color4F& a, const Color4F& b, float f) const override;
};

// A texture name with the rectangle of it in force; no interpolation between keyframes.
using TexSR = std::pair<std::string, Rect>;

class TexSRValueCurve : public ValueCurve<TexSR> {
public:
    // Logged, not stopped: the curve comes from a description file.
    TexSR errValue() const override;
    TexSR valueOfRegion(const TexSR& a, const TexSR& b, float f) const override;
};

} // namespace stage
