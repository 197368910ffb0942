/*
 * Fills a ParticleDescription from a dictionary of text values. Reader looks up a key and hands
 * its text to the particle_values parsers; a value without its delimiters is logged and becomes
 * zeros or no keyframes, and the read goes on. Only an unusable particle count or emitter mode
 * ends it with false, and fields set before that point keep their values. Keyframes are appended,
 * so the curves passed in must be empty.
 */
#include "particle_nodes/ParticleDescription.h"

#include "particle_nodes/ParticleValueSyntax.h"
#include "stage/platform/Log.h"

namespace stage {

namespace {

namespace values = particle_values;

// Holds references to the dictionary and the name, so both must outlive it; here it lives for one
// call of readParticleDescription.
class Reader {
public:
    Reader(const StringDictionary& dict, const std::string& name) : m_dict(dict), m_name(name) {}

    const std::string& text(const char* key) const {
        // A reference is returned, so the value for an absent key needs an object that outlives
        // the call. Absent and empty keys therefore read alike.
        static const std::string empty;
        auto it = m_dict.find(key);
        return it == m_dict.end() ? empty : it->second;
    }
    float number(const char* key) const { return values::number(text(key)); }
    int integer(const char* key) const { return values::integer(text(key)); }

    void malformed(const char* key) const {
        logPrint(LOG_WARN, "Particles", "%s: \"%s\" is malformed, read as empty", m_name.c_str(),
                 key);
    }
    // Keyframes of `count` numbers; a malformed list adds none.
    std::vector<std::vector<float>> keyframes(const char* key, size_t count) const {
        std::vector<std::vector<float>> frames;
        if (!values::framedList(text(key), count, frames))
            malformed(key);
        return frames;
    }
    Vec3 triple(const char* key) const {
        // Needs no initial values: tuple zeroes the array before it parses and again when it
        // fails.
        float v[3];
        if (!values::tuple(text(key), 3, v))
            malformed(key);
        return Vec3{v[0], v[1], v[2]};
    }
    Color4F quadruple(const char* key) const {
        float v[4];
        if (!values::tuple(text(key), 4, v))
            malformed(key);
        return Color4F(v[0], v[1], v[2], v[3]);
    }
    Point pair(const char* key) const {
        float a, b;
        if (!values::keyedPair(text(key), a, b))
            malformed(key);
        return Point(a, b);
    }

private:
    const StringDictionary& m_dict;
    const std::string& m_name;
};

// The fifth number of a keyframe is its key: "(0,0,64,32,1.5)" puts the rectangle 0, 0, 64, 32 at
// 1.5. The keyframes share the one texture name, which the curve stores with each rectangle.
void readTexRect(const Reader& r, ParticleDescription& d) {
    std::vector<std::array<float, 5>> frames;
    if (!values::rectangleList(r.text("texRect"), frames))
        r.malformed("texRect");
    const std::string& texture = r.text("texture");
    for (const auto& f : frames)
        d.texRect.insert(f[4], TexSR(texture, Rect(f[0], f[1], f[2], f[3])));
    d.texRect.setRepeat(values::boolean(r.text("texRepeat")));
}

// Four colour components come first and the key last, so f[4] places the keyframe.
void readColor(const Reader& r, ParticleDescription& d) {
    for (const auto& f : r.keyframes("color", 5))
        d.color.insert(f[4], Color4F(f[0], f[1], f[2], f[3]));
    d.colorStartVar = r.quadruple("color_start_var");
    d.colorEndVar = r.quadruple("color_end_var");
}

} // namespace

bool readParticleDescription(const StringDictionary& dict, const std::string& name,
                             ParticleDescription& d) {
    const Reader r(dict, name);
    d.totalParticles = r.integer("total_particles");
    // Checked before anything else is read, so a refused description gets no keyframes. Text that
    // is not a number reads as 0 and is refused here, and a number too large for an int arrives as
    // INT_MAX and is refused too.
    if (d.totalParticles <= 0 || d.totalParticles > ParticleDescription::kMaxParticles) {
        logPrint(LOG_ERROR, "Particles", "%s: cannot hold %d particles", name.c_str(),
                 d.totalParticles);
        return false;
    }
    readTexRect(r, d);
    d.windX = r.number("wind_x");
    d.windY = r.number("wind_y");
    d.angle = r.number("angle");
    d.angleVar = r.number("angle_var");
    d.duration = r.number("duration");
    d.srcBlend = r.integer("src_blend");
    d.destBlend = r.integer("dest_blend");
    readColor(r, d);
    // Two components, then the key: "(10,20,0.5)" stores the pair 10, 20 at 0.5.
    for (const auto& f : r.keyframes("size", 3))
        d.size.insert(f[2], Vec2{f[0], f[1]});
    // The variances are written as keyed pairs such as "{x=1,y=2}", unlike the keyframes above.
    d.sizeStartVar = r.pair("size_start_var");
    d.sizeEndVar = r.pair("size_end_var");
    d.pos = r.triple("pos");
    d.posVar = r.triple("pos_var");
    d.positionType = r.integer("position_type");
    // Read as a number: "1" sets it, and an absent key leaves it false.
    d.autoRemove = r.integer("auto_remove") != 0;
    for (const auto& f : r.keyframes("spin", 2))
        d.spin.insert(f[1], f[0]);
    d.spinStartVar = r.number("spin_start_var");
    d.spinEndVar = r.number("spin_end_var");
    d.emitterMode = r.integer("emitter_mode");
    // An absent key reads as 0, which is gravity mode. With other values refused here, the else
    // branch below can only mean radius mode.
    if (d.emitterMode != kParticleModeGravity && d.emitterMode != kParticleModeRadius) {
        logPrint(LOG_ERROR, "Particles", "%s: Invalid emitterType in config file", name.c_str());
        return false;
    }
    // "position_type" comes again here in the key order; it is the key read above.
    d.sourcePositionType = r.integer("sourcePositionType");
    d.anchor = r.pair("anchor");
    d.normal = r.triple("normal");
    // Only the settings of the chosen mode are read; those of the other keep the values the caller
    // passed in.
    if (d.emitterMode == kParticleModeGravity) {
        d.gravity = Point(r.number("gravity_x"), r.number("gravity_y"));
        for (const auto& f : r.keyframes("dir", 4))
            d.dir.insert(f[3], Vec3{f[0], f[1], f[2]});
        d.dirVar = r.triple("dir_var");
        d.radialAccel = r.number("radial_accel");
        d.radialAccelVar = r.number("radial_accel_var");
        d.tangentialAccel = r.number("tangential_accel");
        d.tangentialAccelVar = r.number("tangential_accel_var");
    } else {
        d.startRadius = r.number("start_radius");
        d.startRadiusVar = r.number("start_radius_var");
        d.endRadius = r.number("end_radius");
        d.endRadiusVar = r.number("end_radius_var");
        d.rotatePerSecond = r.number("rotate_per_second");
        d.rotatePerSecondVar = r.number("rotate_per_second_var");
    }
    d.life = r.number("life");
    d.lifeVar = r.number("life_var");
    // A rate that is absent or 0 is derived so that one life emits the full count: 200 particles
    // with a life of 4 give a rate of 50.
    d.emissionRate = r.number("emission_rate");
    // Without a positive life the rate stays 0: such particles would die at birth.
    if (d.emissionRate == 0 && d.life > 0)
        d.emissionRate = d.totalParticles / d.life;
    // Both texts are only copied here; neither the texture name nor the image data is checked.
    d.texture = r.text("texture");
    d.textureImageData = r.text("textureImageData");
    return true;
}

} // namespace stage
