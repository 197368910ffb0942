/*
 * Builds the scratch folder, cached texture and property-list files that particle tests load, and
 * takes them down afterwards. SetUp has to succeed before write is used, because write places its
 * files in the folder made there. Each path written is kept so that TearDown can empty the folder,
 * which rmdir needs before it will remove it.
 */
#include "ParticleFiles.h"

#include "QnParticleCtrl/QnParticleMgr.h"
#include "QnParticleCtrl/QnParticlePool.h"
#include "stage/gl/TextureCache.h"
#include "stage/io/Image.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

using namespace stage;

namespace particletest {

const char* const kDot = "<key>total_particles</key><string>10</string>"
                         "<key>life</key><string>1</string>"
                         "<key>emission_rate</key><string>20</string>"
                         "<key>texture</key><string>dot.png</string>";

void ParticleFilesTest::SetUp() {
    RenderTest::SetUp();
    char dir[] = "/tmp/qn_particles_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    m_dir = dir;
    Image* image = new Image();
    std::vector<unsigned char> rgba(8 * 8 * 4, 255);
    image->initWithRawData(rgba.data(), 8, 8, true, true);
    // The path serves only as a cache key; no dot.png is written to disk.
    TextureCache::sharedTextureCache()->addUIImage(image, m_dir + "/dot.png");
    image->release();
}

void ParticleFilesTest::TearDown() {
    QnParticlePool::purgeSharedPool();
    QnParticleMgr::purgeSharedParticleMgr();
    for (const std::string& f : m_files)
        std::remove(f.c_str());
    rmdir(m_dir.c_str());
    RenderTest::TearDown();
}

std::string ParticleFilesTest::write(const std::string& name, const std::string& entries) {
    const std::string path = m_dir + "/" + name;
    std::ofstream(path) << "<plist version=\"1.0\"><dict>" << entries << "</dict></plist>";
    m_files.push_back(path);
    return path;
}

} // namespace particletest
