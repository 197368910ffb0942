#pragma once
// A real GL context with particle description files written into a scratch folder of
// this process, next to an 8 x 8 white texture "dot.png" in the texture cache. The
// effect manager and pool are dropped at the end.
#include "RenderFixture.h"

#include <string>
#include <vector>

namespace particletest {

// Ten particles a second for a second, on dot.png.
extern const char* const kDot;

class ParticleFilesTest : public gfxtest::RenderTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes a description of the property-list entries; returns its path.
    std::string write(const std::string& name, const std::string& entries);

    std::string m_dir;
    std::vector<std::string> m_files;
};

} // namespace particletest
