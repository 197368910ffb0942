#pragma once
// The settings of a particle description file, read from its dictionary in the order
// the keys are written down below. Curves are complete after the read; the texture is
// named, not yet loaded.
#include "particle_nodes/PropertyList.h"
#include "particle_nodes/ValueCurve.h"

#include <string>

namespace stage {

enum ParticleEmitterMode { kParticleModeGravity = 0, kParticleModeRadius = 1 };

struct ParticleDescription {
    // Above this many particles a description is refused rather than allocated.
    static constexpr int kMaxParticles = 1 << 20;

    int totalParticles = 0;
    TexSRValueCurve texRect;
    float windX = 0, windY = 0;
    float angle = 0, angleVar = 0;
    float duration = 0;
    int srcBlend = 0, destBlend = 0;
    Color4FCurve color;
    Color4F colorStartVar{0, 0, 0, 0}, colorEndVar{0, 0, 0, 0};
    PointCurve size;
    Point sizeStartVar, sizeEndVar;
    Vec3 pos, posVar;
    int positionType = 0;
    bool autoRemove = false;
    FloatValueCurve spin;
    float spinStartVar = 0, spinEndVar = 0;
    int emitterMode = kParticleModeGravity;
    int sourcePositionType = 0;
    Point anchor;
    Vec3 normal;
    // Gravity mode.
    Point gravity;
    Vec3Curve dir;
    Vec3 dirVar;
    float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
    // Radius mode; an end radius of -1 keeps the radius constant.
    float startRadius = 0, startRadiusVar = 0, endRadius = 0, endRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;
    float life = 0, lifeVar = 0;
    float emissionRate = 0;
    std::string texture;
    std::string textureImageData;
};

// False, logged under `name`, for a description no system can be made of: a particle
// count outside 1 ... kMaxParticles or an emitter mode other than gravity and radius.
// A value that lacks its delimiters is logged and read as empty.
bool readParticleDescription(const StringDictionary& dict, const std::string& name,
                             ParticleDescription& out);

} // namespace stage
