#pragma once
// A full-quad shader effect that replaces the normal drawing of a node: the node's
// picture, described by a CanvasConfig, is drawn as one textured quad through the
// canvas's program. The base canvas draws the texture times the external colour;
// effects derive from it and load their own uniforms. A canvas keeps no per-node state
// and may be shared by any number of nodes.
#include "stage/base/Ref.h"

namespace stage {

class CanvasConfig;
class GLProgram;

class Canvas : public Ref {
public:
    static Canvas* create();
    ~Canvas() override;

    // Loads the uniforms: the base sets only "u_color" (the external colour).
    virtual void configProgramUniform(CanvasConfig* config);
    // Draws the config's quad; nothing without a texture.
    virtual void paint(CanvasConfig* config);
    virtual GLProgram* getShaderProgram() const { return m_pShaderProgram; }
    // Retained.
    virtual void setShaderProgram(GLProgram* program);
    virtual bool init();

protected:
    enum class Vertex { Texture, Position };
    // The base init, then the program registered under key, built on first use from the
    // vertex shader and a fragment shader of the given precision whose body follows the
    // common declarations (v_texCoord, u_texture, u_color; v_posCoord with the position
    // vertex shader). Programs live for the process and are rebuilt after a context loss
    // by the shader cache.
    bool initWithProgram(const char* key, Vertex vertex, const char* precision,
                         const char* fragmentBody);
    // Uniforms of the canvas's program by name (locations cached by the program).
    void setUniform1i(const char* name, int value);
    void setUniform1f(const char* name, float value);
    void setUniform2f(const char* name, float a, float b);
    void setUniform4f(const char* name, const float values[4]);

private:
    GLProgram* m_pShaderProgram = nullptr;
};

} // namespace stage
