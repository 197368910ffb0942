/*
 * Tests uniform lookup, attribute binding and registration of GL programs. To see whether a lookup
 * is answered from a program's cache, glGetUniformLocation is replaced by a counting function that
 * passes the call on to the real one, and queries() reports how far the count moves while a piece
 * of code runs. The other tests ask GL for attribute locations and the ShaderCache for programs by
 * key, including after a rebuild.
 */
#include "RenderFixture.h"

#include "stage/director/Director.h"
#include "stage/gl/GLProgram.h"
#include "stage/gl/ShaderCache.h"

#include <atomic>
#include <dlfcn.h>

using namespace stage;

namespace {
// Atomic, because the counting function below can be called from whichever thread uses GL.
std::atomic<int> g_uniformQueries{0};
} // namespace

// Every uniform lookup of the process passes here on its way to the driver, so that the
// tests count what really reaches GL.
extern "C" GLint GL_APIENTRY glGetUniformLocation(GLuint program, const GLchar* name) {
    using Real = GLint(GL_APIENTRY*)(GLuint, const GLchar*);
    // RTLD_NEXT skips this definition and finds the next one in the search order. Calling the
    // function by name would recurse. The static keeps the address after the first call.
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "glGetUniformLocation"));
    ++g_uniformQueries;
    return real(program, name);
}

namespace {

class GLProgramTest : public gfxtest::RenderTest {
protected:
    GLProgram* uColor() {
        return ShaderCache::sharedShaderCache()->programForKey(kShader_PositionTexture_uColor);
    }
    // GL queries made by f.
    template <typename F> int queries(F f) {
        // Taking the difference leaves out lookups made before f, for example while programs were
        // built.
        const int before = g_uniformQueries.load();
        f();
        return g_uniformQueries.load() - before;
    }
};

} // namespace

TEST_F(GLProgramTest, FoundUniformsAreCachedMissingOnesAskedAgain) {
    // The program is fetched outside the measured code, so lookups made while it is built don't
    // count.
    GLProgram* program = uColor();
    ASSERT_NE(program, nullptr);
    GLint first = -1, second = -1;
    EXPECT_EQ(queries([&] {
                  first = program->getUniformLocation("u_color");
                  second = program->getUniformLocation("u_color");
              }),
              1);
    EXPECT_GE(first, 0);
    EXPECT_EQ(second, first);
    // -1 isn't remembered, so both calls reach GL.
    EXPECT_EQ(queries([&] {
                  EXPECT_EQ(program->getUniformLocation("u_missing"), -1);
                  EXPECT_EQ(program->getUniformLocation("u_missing"), -1);
              }),
              2);
    // A rebuilt program (new context) has new locations: its cache starts empty.
    ASSERT_TRUE(program->reload());
    EXPECT_EQ(queries([&] { EXPECT_GE(program->getUniformLocation("u_color"), 0); }), 1);
}

using GLProgramDeathTest = GLProgramTest;

TEST_F(GLProgramDeathTest, UniformLookupNeedsForegroundAndAName) {
    // In this style the child process runs the binary again up to the death statement instead of
    // continuing from a fork, which suits a process that may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(uColor()->getUniformLocation(nullptr), "name cannot be NULL!");
    // The switch to the background happens in the child process, so the next check still runs in
    // the foreground.
    EXPECT_DEATH(
        {
            Director::sharedDirector()->setForeground(false);
            uColor()->getUniformLocation("u_color");
        },
        "accessed by foreground only!");
    // The key belongs to a built-in program. The empty sources don't matter, as the duplicate key
    // ends the process.
    EXPECT_DEATH(ShaderCache::sharedShaderCache()->addProgram("", "", 0, kShader_PositionColor),
                 "re-regist shader with same name");
}

TEST_F(GLProgramTest, BuiltInProgramsBindTheirAttributesByMask) {
    const struct {
        const char* key;
        unsigned int mask;
    } cases[] = {
        {kShader_PositionTextureColor, kVertexAttribFlag_PosColorTex},
        {kShader_PositionColor, kVertexAttribFlag_Position | kVertexAttribFlag_Color},
        {kShader_PositionTexture_uColor, kVertexAttribFlag_Position | kVertexAttribFlag_TexCoords},
    };
    // The order must match the mask bits, since bit i stands for the attribute at location i.
    const char* const names[] = {kAttributeNamePosition, kAttributeNameColor,
                                 kAttributeNameTexCoord};
    for (const auto& c : cases) {
        GLProgram* program = ShaderCache::sharedShaderCache()->programForKey(c.key);
        ASSERT_NE(program, nullptr) << c.key;
        EXPECT_EQ(program->getAttribMask(), c.mask) << c.key;
        EXPECT_GE(program->getMVPMatrixLocation(), 0) << c.key;
        for (GLint i = 0; i < 3; ++i) {
            // With position and texture coordinates but no colour, the mask is binary 101 and the
            // expected locations are 0, -1 and 2. GL answers -1 for a name the program doesn't
            // use.
            const GLint expected = (c.mask & (1u << i)) ? i : -1;
            EXPECT_EQ(glGetAttribLocation(program->getProgram(), names[i]), expected) << c.key;
        }
    }
}

TEST_F(GLProgramTest, BrokenSourcesDoNotRegister) {
    // The vertex shader is valid, so the undeclared name in the fragment shader is what makes the
    // build fail.
    const char* vert = "attribute vec4 a_position; void main() { gl_Position = a_position; }";
    const char* badFrag = "void main() { gl_FragColor = undefined_thing; }";
    EXPECT_EQ(GLProgram::createWithSource(vert, badFrag, kVertexAttribFlag_Position), nullptr);
    ShaderCache* cache = ShaderCache::sharedShaderCache();
    EXPECT_EQ(cache->addProgram(vert, badFrag, kVertexAttribFlag_Position, "Broken"), nullptr);
    EXPECT_EQ(cache->programForKey("Broken"), nullptr);
    // A good program registers under its key and is rebuilt with the others.
    const char* frag = "precision mediump float; void main() { gl_FragColor = vec4(1.0); }";
    GLProgram* added = cache->addProgram(vert, frag, kVertexAttribFlag_Position, "White");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(cache->programForKey("White"), added);
    // The added program is rebuilt too. The object stays the same, so the pointer can still be
    // used, and its attribute must be bound to location 0 again.
    cache->reloadDefaultShaders();
    EXPECT_NE(added->getProgram(), 0u);
    EXPECT_EQ(glGetAttribLocation(added->getProgram(), kAttributeNamePosition), 0);
}
