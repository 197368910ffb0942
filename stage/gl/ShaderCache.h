#pragma once
// The process-wide registry of GL programs by key. The built-in programs are registered
// by loadDefaultShaders(); other code registers its own programs from source under a
// key. After a context loss reloadDefaultShaders() rebuilds every registered program.
#include "stage/base/Ref.h"

#include <map>
#include <string>

namespace stage {

template <typename T> class SharedInstance;

class GLProgram;

// Keys of the built-in programs.
extern const char* const kShader_PositionTextureColor;   // "ShaderPositionTextureColor"
extern const char* const kShader_PositionColor;          // "ShaderPositionColor"
extern const char* const kShader_PositionTexture_uColor; // "ShaderPositionTexture_uColor"
extern const char* const kShader_PositionTexture;        // "ShaderPositionTexture"
// Vertex colour x texel + colour offset x texel alpha, for the extended vertex.
extern const char* const kShader_PositionTextureColorOffset; // "ShaderPositionTextureColorOffset"
// The standard position-and-texture vertex shader (MVP x a_position, v_texCoord).
extern const char* const kPositionTextureVertSource;

class ShaderCache : public Ref {
public:
    static ShaderCache* sharedShaderCache();
    static void purgeSharedShaderCache();

    // Registers the built-in programs (once a GL context is current).
    void loadDefaultShaders();
    // Rebuilds every registered program from its sources.
    void reloadDefaultShaders();

    // The program registered under key, or null.
    GLProgram* programForKey(const std::string& key) const;
    // Builds a program from source and registers it under key; returns it (null when it
    // does not build). Registering a key twice is an assertion.
    GLProgram* addProgram(const char* vertexSource, const char* fragmentSource,
                          unsigned int attribMask, const std::string& key);

private:
    friend class SharedInstance<ShaderCache>;
    ShaderCache() = default;
    ~ShaderCache() override;
    std::map<std::string, GLProgram*> m_programs;
};

} // namespace stage
