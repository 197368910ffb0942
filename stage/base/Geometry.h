/*
 * Defines the geometry values and counts how many of each type exist. Every type derives from
 * CountedValue of itself, whose constructors add one to the registry and whose destructor takes
 * one off. Assignment creates nothing and leaves the counts alone.
 */
#pragma once
// Point, size and rectangle values. Each live value is counted in the statistics
// registry under "_seri_" followed by its type name ("_seri_Point", "_seri_Size",
// "_seri_Rect"), which scripts read through their geometry counter.
#include "stage/base/StatsRegistry.h"

namespace stage {

// Counts live instances of the value type that names itself with kTypeName.
template <typename T> class CountedValue {
public:
    // The static registers the type once, at first use, and keeps the id for later calls. Each T
    // has its own instantiation and so its own id.
    static int statsID() {
        static const int id =
            StatsRegistry::shared()->registerType(std::string("_seri_") + T::kTypeName);
        return id;
    }
    static long liveCount() { return StatsRegistry::shared()->count(statsID()); }

protected:
    CountedValue() { StatsRegistry::shared()->increment(statsID()); }
    // Copies need their own constructor here: a defaulted one would skip the increment while the
    // destructor still decrements, and the count would drift below zero.
    CountedValue(const CountedValue&) { StatsRegistry::shared()->increment(statsID()); }
    CountedValue& operator=(const CountedValue&) = default;
    // Protected, so a value cannot be deleted through this base, which has no virtual destructor.
    ~CountedValue() { StatsRegistry::shared()->decrement(statsID()); }
};

class Point : public CountedValue<Point> {
public:
    static constexpr const char* kTypeName = "Point";
    float x = 0, y = 0;

    Point() = default;
    Point(float x_, float y_) : x(x_), y(y_) {}
    // The base is named so that its copy constructor does the counting; a new field must be added
    // to this list by hand, and to operator= too.
    Point(const Point& o) : CountedValue<Point>(o), x(o.x), y(o.y) {}
    Point& operator=(const Point& o) {
        x = o.x;
        y = o.y;
        return *this;
    }

    // Exact float comparison: results that differ only by rounding are unequal.
    bool equals(const Point& o) const { return x == o.x && y == o.y; }
    bool operator==(const Point& o) const { return equals(o); }
    bool operator!=(const Point& o) const { return !equals(o); }
    Point operator+(const Point& o) const { return Point(x + o.x, y + o.y); }
    Point operator-(const Point& o) const { return Point(x - o.x, y - o.y); }
    Point operator*(float f) const { return Point(x * f, y * f); }
    float distance(const Point& o) const;
};

class Size : public CountedValue<Size> {
public:
    static constexpr const char* kTypeName = "Size";
    float width = 0, height = 0;

    Size() = default;
    Size(float w, float h) : width(w), height(h) {}
    Size(const Size& o) : CountedValue<Size>(o), width(o.width), height(o.height) {}
    Size& operator=(const Size& o) {
        width = o.width;
        height = o.height;
        return *this;
    }

    bool equals(const Size& o) const { return width == o.width && height == o.height; }
    bool operator==(const Size& o) const { return equals(o); }
    bool operator!=(const Size& o) const { return !equals(o); }
};

// Its origin and size are counted values too, so one live Rect adds one to each of the Rect, Point
// and Size counts.
class Rect : public CountedValue<Rect> {
public:
    static constexpr const char* kTypeName = "Rect";
    Point origin;
    Size size;

    Rect() = default;
    Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    Rect(const Rect& o) : CountedValue<Rect>(o), origin(o.origin), size(o.size) {}
    Rect& operator=(const Rect& o) {
        origin = o.origin;
        size = o.size;
        return *this;
    }

    float getMinX() const { return origin.x; }
    // For x = 10 and width 4, the middle is 12 and the maximum 14.
    float getMidX() const { return origin.x + size.width / 2.0f; }
    // A negative width puts this below getMinX(), and containsPoint() then finds no point inside.
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2.0f; }
    float getMaxY() const { return origin.y + size.height; }
    // Compares origin and size, not covered area: a rectangle given with negative sizes differs
    // from its positive equivalent.
    bool equals(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool containsPoint(const Point& p) const;
    bool intersectsRect(const Rect& o) const;
};

} // namespace stage
