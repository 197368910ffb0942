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
    // The program registered under key, built from the sources on first use (programs
    // live for the process, rebuilt after a context loss by the shader cache).
    static GLProgram* registeredProgram(const char* key, const char* vertexSource,
                                        const char* fragmentSource);

private:
    GLProgram* m_pShaderProgram = nullptr;
};

// The vertex shader of the effects that need the vertex position in units of the
// content width ("u_absolute"), passed on as v_posCoord.
extern const char* const kCanvasPositionVert;

} // namespace stage
