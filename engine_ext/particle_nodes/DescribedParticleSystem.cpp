/*
 * Turns a particle description into live quads. Loading reads the description, tilts the drawing
 * plane, sizes the particle store and finds a texture. Each update then births particles through
 * initParticle, which draws their random offsets once, and runs stepParticle on the living ones,
 * which reads the curves at the particle's share of life, moves it and writes its quad. A particle
 * and its quad share one index. The texture rectangle belongs to the whole system: its size scales
 * each quad, and its own curve runs on elapsed time instead of particle life.
 */
#include "particle_nodes/DescribedParticleSystem.h"

#include "particle_nodes/EmbeddedImage.h"
#include "particle_nodes/PropertyList.h"
#include "stage/gl/Texture2D.h"
#include "stage/gl/TextureCache.h"
#include "stage/io/FileUtils.h"
#include "stage/io/Image.h"
#include "stage/platform/Log.h"

#include <algorithm>
#include <cmath>

namespace stage {

namespace {

constexpr float kPi = 3.14159265358979f;
// Embedded texture data may inflate to no more than this.
constexpr size_t kMaxEmbeddedImageBytes = 16u << 20;

float clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

Vec3 operator+(const Vec3& a, const Vec3& b) {
    return Vec3{a.x + b.x, a.y + b.y, a.z + b.z};
}

Vec2 operator+(const Vec2& a, const Vec2& b) {
    return Vec2{a.x + b.x, a.y + b.y};
}

Vec2 operator-(const Vec2& a, const Vec2& b) {
    return Vec2{a.x - b.x, a.y - b.y};
}

Vec2 operator*(const Vec2& a, float f) {
    return Vec2{a.x * f, a.y * f};
}

Vec2 vec2(const Point& p) {
    return Vec2{p.x, p.y};
}

// Rotation of v about the unit axis by the angle whose cosine and sine are c and s
// (Rodrigues).
Vec3 rotate(const Vec3& v, const Vec3& axis, float c, float s) {
    // Splits v into the part along the axis, which stays, and the rest, which turns. The axis must
    // have length 1, or the result is scaled as well. A quarter turn about z (c = 0, s = 1) takes
    // (1, 0, 0) to (0, 1, 0).
    const float dot = axis.x * v.x + axis.y * v.y + axis.z * v.z;
    const Vec3 cross{axis.y * v.z - axis.z * v.y, axis.z * v.x - axis.x * v.z,
                     axis.x * v.y - axis.y * v.x};
    return Vec3{v.x * c + cross.x * s + axis.x * dot * (1 - c),
                v.y * c + cross.y * s + axis.y * dot * (1 - c),
                v.z * c + cross.z * s + axis.z * dot * (1 - c)};
}

// The unit vector of v; false when v has no length.
bool unit(const Vec3& v, Vec3& out) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Written as a negation so that a NaN length fails too. out is left untouched on failure,
    // which orient uses to keep its default normal.
    if (!(length > 0))
        return false;
    out = Vec3{v.x / length, v.y / length, v.z / length};
    return true;
}

std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // The slash is kept, so a texture name can be appended directly; a path without a slash gives
    // an empty directory.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

DescribedParticleSystem* DescribedParticleSystem::create(const std::string& path) {
    return createAutoreleased<DescribedParticleSystem>(
        [&](DescribedParticleSystem* s) { return s->initWithFile(path); });
}

bool DescribedParticleSystem::initWithFile(const std::string& path) {
    const std::string full = FileUtils::sharedFileUtils()->fullPathForFilename(path);
    std::vector<unsigned char> data;
    StringDictionary dict;
    ParticleDescription description;
    if (!FileUtils::sharedFileUtils()->getFileData(full, data)) {
        logPrint(LOG_ERROR, "Particles", "Particles: file not found: %s", path.c_str());
        return false;
    }
    if (!readPropertyList(reinterpret_cast<const char*>(data.data()), data.size(), dict) ||
        !readParticleDescription(dict, path, description))
        return false;
    m_fileName = path;
    // The directory comes from the resolved path, so a texture is looked for beside the file that
    // was really read, while the path as given serves as the name.
    return initWithDescription(description, directoryOf(full), path);
}

bool DescribedParticleSystem::initWithDescription(const ParticleDescription& description,
                                                  const std::string& directory,
                                                  const std::string& name) {
    // The description is stored first because orient and the calls below read their values from
    // m_d, not from the parameter.
    m_d = description;
    orient();
    if (!initWithTotalParticles(static_cast<unsigned int>(m_d.totalParticles)))
        return false;
    setDuration(m_d.duration);
    setBlendFunc(BlendFunc{static_cast<unsigned int>(m_d.srcBlend),
                           static_cast<unsigned int>(m_d.destBlend)});
    setEmissionRate(m_d.emissionRate);
    setAutoRemoveOnFinish(m_d.autoRemove);
    // Under a batch node no texture of its own is loaded, and the texture rectangle is left as it
    // was.
    if (m_pBatchNode)
        return true;
    setOpacityModifyRGB(false);
    return loadTexture(directory, name);
}

bool DescribedParticleSystem::loadTexture(const std::string& directory, const std::string& name) {
    Texture2D* texture = nullptr;
    // An embedded image goes into the cache under the texture's path when one is named, else under
    // the system's name, so systems without a texture name need distinct names.
    const std::string key = m_d.texture.empty() ? name : directory + m_d.texture;
    TextureCache* cache = TextureCache::sharedTextureCache();
    if (!m_d.texture.empty()) {
        // Looked up quietly: a missing file falls back to the embedded image.
        texture = cache->textureForKey(key);
        if (!texture && FileUtils::sharedFileUtils()->isFileExist(key))
            texture = cache->addImage(key);
    }
    if (!texture) {
        std::vector<unsigned char> bytes;
        if (!inflateEmbeddedImage(m_d.textureImageData, kMaxEmbeddedImageBytes, name, bytes))
            return false;
        Image* image = new Image();
        if (image->initWithImageData(bytes.data(), bytes.size()))
            texture = cache->addUIImage(image, key);
        else
            logPrint(LOG_ERROR, "Particles", "%s: embedded texture data is not an image",
                     name.c_str());
        // Drops the reference held since new, whether or not the data could be read as an image.
        image->release();
    }
    if (!texture) {
        logPrint(LOG_ERROR, "Particles", "%s: no texture", name.c_str());
        return false;
    }
    setTexture(texture);
    // The whole texture is the default rectangle; the first keyframe of a rectangle curve replaces
    // it at once, so the first quads already have the right size.
    initTexCoordsWithRect(Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                               static_cast<float>(texture->getPixelsHigh())));
    if (!m_d.texRect.getData().empty())
        initTexCoordsWithRect(m_d.texRect.getData().front().second.second);
    return true;
}

bool DescribedParticleSystem::allocateParticles(unsigned int total) {
    // Particles and the base class's quads must have the same count, since stepParticle uses one
    // index for both.
    m_particles.assign(total, DescribedParticle());
    return ParticleSystemQuad::allocateParticles(total);
}

void DescribedParticleSystem::orient() {
    // A description without a normal lies in the screen plane.
    m_normal = Vec3{0, 0, 1};
    unit(m_d.normal, m_normal);
    m_tiltX = Vec3{1, 0, 0};
    m_tiltY = Vec3{0, 1, 0};
    Vec3 axis;
    // The axis is the cross product of z and the normal. For a normal along z it has no length, so
    // the tilted axes stay x and y. A normal of (1, 0, 0) gives the axis (0, 1, 0) and a quarter
    // turn, which takes x to (0, 0, -1) and leaves y alone.
    if (unit(Vec3{-m_normal.y, m_normal.x, 0}, axis)) {
        // Rounding can leave z a little beyond 1, for which acos would return NaN.
        const float theta = std::acos(std::min(1.0f, std::max(-1.0f, m_normal.z)));
        m_tiltX = rotate(m_tiltX, axis, std::cos(theta), std::sin(theta));
        m_tiltY = rotate(m_tiltY, axis, std::cos(theta), std::sin(theta));
    }
}

float DescribedParticleSystem::r01() {
    // Uses 31 of the generator's 32 bits. Both ends can occur: the largest values round up to
    // 2147483648 as a float and give exactly 1, so r11 covers -1 to 1 inclusive.
    return static_cast<float>(m_random() >> 1) / 2147483648.0f;
}

void DescribedParticleSystem::setWind(float x, float y) {
    // Read only when a particle is born, so living particles keep the wind they were given.
    m_d.windX = x;
    m_d.windY = y;
}

void DescribedParticleSystem::setAdditionalPeriod(float period) {
    // The running value is used up by births; the saved copy lets resetSystem start it again.
    m_fAdditionalPeriod = m_fAdditionalPeriodSaved = period;
}

void DescribedParticleSystem::resetSystem() {
    ParticleSystemQuad::resetSystem();
    m_fAdditionalPeriod = m_fAdditionalPeriodSaved;
}

void DescribedParticleSystem::endLives() {
    for (DescribedParticle& p : m_particles)
        p.timeToLive = 0;
}

void DescribedParticleSystem::moveParticle(unsigned int from, unsigned int to) {
    m_particles[to] = m_particles[from];
}

// The emitter's reference point: world origin, own position, or the parent's offset from
// its own parent.
Point DescribedParticleSystem::referencePoint(bool grouped) {
    // grouped matters only for type 2: births ask for the plain position, update for the grouped
    // one.
    switch (m_d.positionType) {
    case 0:
        return convertToWorldSpace(Point());
    case 2:
        return grouped ? Point() : getPosition();
    case 3:
        if (getParent() && getParent()->getParent())
            return getParent()->getPosition() - getParent()->getParent()->getPosition();
        return getPosition();
    default:
        return getPosition();
    }
}

void DescribedParticleSystem::initParticle(unsigned int index, const Point& offset) {
    DescribedParticle& p = m_particles[index];
    p = DescribedParticle();
    float life = m_d.life + m_d.lifeVar * r11();
    // Each birth takes the current extra life and lowers it for the next. A period of 1 with an
    // attenuation of 0.25 gives four particles 1, 0.75, 0.5 and 0.25 more seconds, and later ones
    // none.
    if (m_fAdditionalPeriod > 0) {
        life += m_fAdditionalPeriod;
        m_fAdditionalPeriod -= m_fAdditionalPeriodAtten;
    }
    // A negative life is raised to 0; such a particle is dropped at its first step, before its age
    // is divided by its life.
    p.timeToLive = p.lifeAtBirth = std::max(0.0f, life);

    // For the box and the segment posVar is the opposite corner or end, not a spread around pos:
    // from -10 to 30, a random 0.25 gives 0.
    const Vec3 &from = m_d.pos, &to = m_d.posVar;
    switch (m_d.sourcePositionType) {
    case 0:
        p.position = Vec3{from.x + (to.x - from.x) * r01(), from.y + (to.y - from.y) * r01(),
                          from.z + (to.z - from.z) * r01()};
        break;
    case 1:
        p.position = from;
        break;
    case 2: {
        // One random number for all three axes keeps the point on the line between the two ends;
        // the box above draws one per axis.
        const float f = r01();
        p.position = Vec3{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f,
                          from.z + (to.z - from.z) * f};
        break;
    }
    case 3: {
        const Point var(to.x, to.y);
        const Point centre = (m_tSourcePosition + var) * 0.5f;
        // The two points are the ends of a diameter: (0, 0) and (10, 0) give the centre (5, 0) and
        // a radius of up to 5. The radius is drawn evenly, so births are denser near the centre.
        const float radius = r01() * m_tSourcePosition.distance(var) * 0.5f;
        const float angle = r11() * kPi;
        p.position =
            Vec3{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), 0};
        break;
    }
    default:
        break;
    }
    p.position.x += offset.x;
    p.position.y += offset.y;

    const Color4F &cs = m_d.colorStartVar, &ce = m_d.colorEndVar;
    // Colour offsets use r01, so they push in one direction only, set by the sign of the
    // variation; the size offsets below go both ways.
    p.colorStartOffset = Color4F(cs.r * r01(), cs.g * r01(), cs.b * r01(), cs.a * r01());
    p.colorEndOffset = Color4F(ce.r * r01(), ce.g * r01(), ce.b * r01(), ce.a * r01());
    // One random number for both components of each size offset; the variation's x is it.
    p.sizeStartOffset = m_d.sizeStartVar.x * r11();
    p.sizeEndOffset = m_d.sizeEndVar.x * r11();

    const float s0 = m_fStartSpin + m_d.spinStartVar * r11();
    const float s1 = m_fEndSpin + m_d.spinEndVar * r11();
    p.rotation = s0;
    // The spin offsets include the emission angle, so turning the emitter also turns the quads.
    // Their random parts are drawn separately from the one in a below.
    p.spinStartOffset = m_d.angle + m_d.spinStartVar * r11() + m_d.angleVar * r11() + s0;
    p.spinEndOffset = m_d.angle + m_d.spinEndVar * r11() + m_d.angleVar * r11() + s1;

    // Remembers where the emitter stood at birth; stepParticle compares it with the present place
    // to keep the particle from being dragged along.
    p.startPos = vec2(referencePoint(false));
    p.startPos3 = Vec3{p.startPos.x, p.startPos.y, 0};

    const float a = m_d.angle + m_d.angleVar * r11();
    p.rotation -= a;
    if (m_d.emitterMode == kParticleModeGravity) {
        p.radialAccel = m_d.radialAccel + m_d.radialAccelVar * r11();
        p.tangentialAccel = m_d.tangentialAccel + m_d.tangentialAccelVar * r11();
        p.dirOffset = Vec3{m_d.dirVar.x * r11(), m_d.dirVar.y * r11(), m_d.dirVar.z * r11()};
    } else {
        p.radius = m_d.startRadius + m_d.startRadiusVar * r11();
        const float end = m_d.endRadius + m_d.endRadiusVar * r11();
        // An end radius of exactly -1 means the radius stays as it is. Otherwise this is the
        // change per second: from 100 to 20 over 4 seconds gives -20. A life of 0 is caught before
        // the division.
        p.deltaRadius =
            m_d.endRadius == -1 || p.lifeAtBirth <= 0 ? 0 : (end - p.radius) / p.lifeAtBirth;
        p.angle = a * kPi / 180;
        p.degreesPerSecond = (m_d.rotatePerSecond + m_d.rotatePerSecondVar * r11()) * kPi / 180;
    }
    p.age = 0;
    p.wind = Vec2{m_d.windX * r11(), m_d.windY * r11()};
}

void DescribedParticleSystem::update(float dt) {
    // At the start there is no earlier position to spread from, so the way travelled is made zero.
    if (m_fElapsed == 0)
        m_tPreviousPosition = getPosition();
    const Point d = m_tPreviousPosition - getPosition();
    // Particles of one frame spread back along the way the emitter came.
    emit(dt,
         [&](float counter, float counterAtStart) { return d * (1 - counter / counterAtStart); });
    m_tCurrentPosition = vec2(referencePoint(true));
    // A batch node draws the quads without this system's own transform, so its position has to go
    // into the corners.
    m_drawOffset = m_pBatchNode ? vec2(getPosition()) : Vec2();
    // While the system is hidden its particles neither age nor move, but emit has still been
    // called above.
    if (isVisible()) {
        unsigned int index = 0;
        while (index < m_uParticleCount) {
            // After a removal the index stays, so the particle now in that place is stepped in
            // this frame too. When removeParticle returns false, update leaves at once and touches
            // no member again.
            if (stepParticle(index, dt))
                ++index;
            else if (!removeParticle(index))
                return;
        }
    }
    if (m_fElapsed > 0) {
        bool changed = false;
        const TexSR rect =
            m_d.texRect.getData().empty() ? TexSR() : m_d.texRect.getYAtX(m_fElapsed, changed);
        // This comes after the stepping, so the corners take the new rectangle's size at the next
        // update.
        if (changed)
            initTexCoordsWithRect(rect.second);
    }
    postStep();
    m_tPreviousPosition = getPosition();
}

bool DescribedParticleSystem::stepParticle(unsigned int index, float dt) {
    DescribedParticle& p = m_particles[index];
    p.timeToLive -= dt;
    p.age += dt;
    // Must stay ahead of the division below: time left means that the life at birth was above 0.
    if (!(p.timeToLive > 0))
        return false;
    const float t = p.age / p.lifeAtBirth;
    bool changed = false;
    if (m_d.emitterMode == kParticleModeGravity) {
        const Vec2 at{p.position.x, p.position.y};
        Vec2 radial;
        const float length = std::sqrt(at.x * at.x + at.y * at.y);
        // At the origin there is no outward direction, and dividing by the length would give NaN;
        // gravity and wind still act there.
        if (length > 0)
            radial = at * (1 / length);
        const Vec2 tangential{-radial.y, radial.x};
        const Vec2 gravity{m_d.gravity.x, m_d.gravity.y};
        // The accelerations are multiplied by the age to give a speed instead of being summed up
        // frame by frame: a gravity of -10 adds -20 to the velocity at age 2. Wind is a plain
        // speed, outside the product.
        const Vec2 accel =
            (radial * p.radialAccel + tangential * p.tangentialAccel + gravity) * p.age + p.wind;
        const Vec3 velocity = m_d.dir.getYAtX(t, changed) + Vec3{accel.x, accel.y, 0} + p.dirOffset;
        p.position = p.position + Vec3{velocity.x * dt, velocity.y * dt, velocity.z * dt};
        p.drawPosition = Vec2{p.position.x, p.position.y};
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        // Radius mode draws from the angle and radius alone; the birth position isn't read.
        p.drawPosition = Vec2{-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
    }
    const Color4F c = m_d.color.getYAtX(t, changed);
    const Color4F &s = p.colorStartOffset, &e = p.colorEndOffset;
    // The start offset fades out as the end offset fades in: at t = 0.25, offsets of 0.4 and 0.2
    // add 0.3 + 0.05. The clamp matters because the quad's colours are later cast to bytes, where
    // a value out of range is undefined.
    p.color =
        Color4F(clamp01(c.r + e.r * t + s.r * (1 - t)), clamp01(c.g + e.g * t + s.g * (1 - t)),
                clamp01(c.b + e.b * t + s.b * (1 - t)), clamp01(c.a + e.a * t + s.a * (1 - t)));
    const Vec2 size = m_d.size.getYAtX(t, changed);
    const float sizeOffset = p.sizeEndOffset * t + p.sizeStartOffset * (1 - t);
    // A negative size would turn the quad inside out, so it stops at 0.
    p.size = Vec2{std::max(0.0f, size.x + sizeOffset), std::max(0.0f, size.y + sizeOffset)};
    p.rotation = m_d.spin.getYAtX(t, changed) + p.spinEndOffset * t + p.spinStartOffset * (1 - t);

    Vec2 point = p.drawPosition;
    // Takes back the emitter's movement since birth: born at x = 5 with the emitter now at 8, the
    // particle is drawn 3 further left and so stays in place. Type 2 skips this and moves with the
    // emitter.
    if (m_d.positionType != 2)
        point = point - (m_tCurrentPosition - p.startPos);
    point = point + m_drawOffset;
    updateQuadWithParticle(p, point, getQuads()[index]);
    return true;
}

void DescribedParticleSystem::updateQuadWithParticle(const DescribedParticle& p, const Vec2& point,
                                                     V3F_C4B_T2F_C4F_Quad& quad) const {
    const float alpha = m_bOpacityModifyRGB ? p.color.a : 1.0f;
    const Color4B color(static_cast<uint8_t>(p.color.r * alpha * 255),
                        static_cast<uint8_t>(p.color.g * alpha * 255),
                        static_cast<uint8_t>(p.color.b * alpha * 255),
                        static_cast<uint8_t>(p.color.a * 255));
    // Sizes are percentages: a rectangle 64 wide, a size of 50 and an anchor of 0.5 give 16 on
    // each side. The anchor splits the width and height around the drawing point, so it is also
    // the centre of the spin.
    const float left = m_texRectWidth * m_d.anchor.x * p.size.x / 100;
    const float right = m_texRectWidth * (1 - m_d.anchor.x) * p.size.x / 100;
    const float bottom = m_texRectHeight * m_d.anchor.y * p.size.y / 100;
    const float top = m_texRectHeight * (1 - m_d.anchor.y) * p.size.y / 100;
    const float xs[4] = {-left, -left, right, right};
    const float ys[4] = {top, -bottom, top, -bottom};

    // The corners lie in the quad's plane: tilted onto the normal's plane and spun about
    // the normal, a corner (x, y) goes to x a + y b, where a and b are the turned axes.
    const float spin = p.rotation * kPi / 180;
    const float spinCos = std::cos(spin), spinSin = std::sin(spin);
    const Vec3 a = rotate(m_tiltX, m_normal, spinCos, spinSin);
    const Vec3 b = rotate(m_tiltY, m_normal, spinCos, spinSin);
    // The order must match xs and ys above: top left, bottom left, top right, bottom right.
    V3F_C4B_T2F_C4F* vertices[4] = {&quad.tl, &quad.bl, &quad.tr, &quad.br};
    for (int i = 0; i < 4; ++i) {
        vertices[i]->vertices =
            Vertex3F{xs[i] * a.x + ys[i] * b.x + point.x, xs[i] * a.y + ys[i] * b.y + point.y,
                     xs[i] * a.z + ys[i] * b.z};
        vertices[i]->colors = color;
    }
}

void DescribedParticleSystem::initTexCoordsWithRect(const Rect& rect) {
    // Rectangles are in points; this engine draws one pixel per point.
    m_texRectWidth = rect.size.width;
    m_texRectHeight = rect.size.height;
    initTexCoordsWithPixelRect(rect);
}

} // namespace stage
