/*
 * Holds the GLSL sources of the built-in programs and keeps built programs by key.
 * loadDefaultShaders() adds the missing ones through addProgram(), programForKey() looks up
 * without building, and reloadDefaultShaders() rebuilds each program inside its existing object,
 * so pointers handed out earlier stay usable after a context loss. The cache owns a reference to
 * each program until it is destroyed, and the pointers it returns are borrowed.
 */
#include "stage/gl/ShaderCache.h"

#include "stage/base/Assert.h"
#include "stage/base/SharedInstance.h"
#include "stage/gl/GLProgram.h"
#include "stage/platform/Log.h"

namespace stage {

const char* const kShader_PositionTextureColor = "ShaderPositionTextureColor";
const char* const kShader_PositionColor = "ShaderPositionColor";
const char* const kShader_PositionTexture_uColor = "ShaderPositionTexture_uColor";
const char* const kShader_PositionTexture = "ShaderPositionTexture";
const char* const kShader_PositionTextureColorOffset = "ShaderPositionTextureColorOffset";

// Serves two built-ins that differ only in their fragment shader; it reads no vertex colour, and
// their masks leave out the colour bit.
const char* const kPositionTextureVertSource = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform mat4 CC_MVPMatrix;
varying vec2 v_texCoord;
void main() {
    gl_Position = CC_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

namespace {

// Attribute names here must equal the kAttributeName constants, because GLProgram binds them by
// name; an attribute spelled differently would get an index chosen by the linker.
const char* const kPositionTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 CC_MVPMatrix;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// GLES 2 gives fragment shaders no default float precision, so each one declares it. The varyings
// must match the vertex shader's in name and type, or the link fails.
const char* const kPositionTextureColorFrag = R"(
precision mediump float;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
}
)";

const char* const kPositionColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 CC_MVPMatrix;
varying vec4 v_fragmentColor;
void main() {
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* const kPositionColorFrag = R"(
precision mediump float;
varying vec4 v_fragmentColor;
void main() {
    gl_FragColor = v_fragmentColor;
}
)";

const char* const kPositionTextureFrag = R"(
precision mediump float;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
void main() {
    gl_FragColor = texture2D(CC_Texture0, v_texCoord);
}
)";

// GLProgram does not set u_color, so the drawing code has to. A link starts it at zero, which
// outputs transparent black, so it must be set again after a reload.
const char* const kPositionTextureUColorFrag = R"(
precision mediump float;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform vec4 u_color;
void main() {
    gl_FragColor = u_color * texture2D(CC_Texture0, v_texCoord);
}
)";

// The vertex colour times the texel, plus a colour offset scaled by the texel's alpha.
const char* const kPositionTextureColorOffsetVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
attribute vec4 a_offset;
uniform mat4 CC_MVPMatrix;
varying vec4 v_fragmentColor;
varying vec4 v_offset;
varying vec2 v_texCoord;
void main() {
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_offset = a_offset;
    v_texCoord = a_texCoord;
}
)";

// A texel of 0.5 with alpha 1, a colour of 1 and an offset of 0.2 gives 0.5 + 0.2 = 0.7. Where the
// texel's alpha is 0 the offset adds nothing, so transparent areas are not tinted.
const char* const kPositionTextureColorOffsetFrag = R"(
precision mediump float;
varying vec4 v_fragmentColor;
varying vec4 v_offset;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
void main() {
    vec4 texel = texture2D(CC_Texture0, v_texCoord);
    gl_FragColor = v_fragmentColor * texel + v_offset * texel.a;
}
)";

} // namespace

ShaderCache* ShaderCache::sharedShaderCache() {
    return SharedInstance<ShaderCache>::get();
}

void ShaderCache::purgeSharedShaderCache() {
    SharedInstance<ShaderCache>::purge();
}

ShaderCache::~ShaderCache() {
    // Gives back the reference that addProgram() kept from new; a program retained elsewhere lives
    // on.
    for (auto& entry : m_programs)
        entry.second->release();
}

void ShaderCache::loadDefaultShaders() {
    // The mask has to cover the attributes its vertex shader declares, since only masked ones are
    // bound to their fixed indices.
    struct Builtin {
        const char* key;
        const char* vert;
        const char* frag;
        unsigned int mask;
    };
    static const Builtin builtins[] = {
        {kShader_PositionTextureColor, kPositionTextureColorVert, kPositionTextureColorFrag,
         kVertexAttribFlag_PosColorTex},
        {kShader_PositionColor, kPositionColorVert, kPositionColorFrag,
         kVertexAttribFlag_Position | kVertexAttribFlag_Color},
        {kShader_PositionTexture_uColor, kPositionTextureVertSource, kPositionTextureUColorFrag,
         kVertexAttribFlag_Position | kVertexAttribFlag_TexCoords},
        {kShader_PositionTexture, kPositionTextureVertSource, kPositionTextureFrag,
         kVertexAttribFlag_Position | kVertexAttribFlag_TexCoords},
        {kShader_PositionTextureColorOffset, kPositionTextureColorOffsetVert,
         kPositionTextureColorOffsetFrag, kVertexAttribFlag_PosColorTex | kVertexAttribFlag_Offset},
    };
    // Keys already in the map are left as they are, so a second call tries only the programs that
    // did not build before.
    for (const Builtin& b : builtins)
        if (!programForKey(b.key))
            addProgram(b.vert, b.frag, b.mask, b.key);
}

void ShaderCache::reloadDefaultShaders() {
    // Covers programs added under other keys too. One that fails stays in the map without a GL
    // program, and the loop goes on with the rest.
    for (auto& entry : m_programs)
        if (!entry.second->reload())
            logPrint(LOG_ERROR, "ShaderCache", "program \"%s\" could not be rebuilt",
                     entry.first.c_str());
}

GLProgram* ShaderCache::programForKey(const std::string& key) const {
    auto it = m_programs.find(key);
    return it == m_programs.end() ? nullptr : it->second;
}

GLProgram* ShaderCache::addProgram(const char* vertexSource, const char* fragmentSource,
                                   unsigned int attribMask, const std::string& key) {
    GLProgram* existing = programForKey(key);
    // The key must be free, because emplace below does not replace an entry.
    STAGE_ASSERT(existing == nullptr, "re-regist shader with same name");
    GLProgram* program = new GLProgram();
    if (!program->initWithSource(vertexSource, fragmentSource, attribMask)) {
        logPrint(LOG_ERROR, "ShaderCache", "program \"%s\" does not build", key.c_str());
        // Drops the only reference and stores nothing, so programForKey() keeps returning null for
        // this key and a later call may try again.
        program->release();
        return nullptr;
    }
    m_programs.emplace(key, program);
    return program;
}

} // namespace stage
