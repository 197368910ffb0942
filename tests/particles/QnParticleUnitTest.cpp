/*
 * Writes small particle descriptions to files, creates units from them and takes each unit through
 * play, update and stop. Every unit belongs to the test that created it, so each is released by
 * hand at the end.
 */
#include "ParticleFiles.h"

#include "QnParticleCtrl/QnParticleUnit.h"
#include "actions/PathTo.h"

#include <string>

using namespace stage;
using namespace particletest;

namespace {

using QnParticleUnitTest = ParticleFilesTest;
// A description that cannot be used leaves the unit without a system, and the unit
// still takes every call.
TEST_F(QnParticleUnitTest, BadDescriptionsLeaveNoSystem) {
    // Four ways to fail: no file at all, an emitter mode of 2, a key without its value, and a
    // description that names no texture.
    const std::string files[] = {
        m_dir + "/missing.plist",
        write("mode.plist", std::string(kDot) + "<key>emitter_mode</key><string>2</string>"),
        write("broken.plist", "<key>total_particles</key>"),
        write("notexture.plist", "<key>total_particles</key><string>10</string>"),
    };
    for (const std::string& file : files) {
        QnParticleUnit* unit = QnParticleUnit::create(file.c_str());
        EXPECT_EQ(unit->getParticle(), nullptr) << file;
        unit->play();
        unit->update(0.1f);
        unit->stop();
        EXPECT_FALSE(unit->isActive());
        unit->release();
    }
}

TEST_F(QnParticleUnitTest, PlaysAtItsOffsetAndRepeatsItsAction) {
    QnParticleUnit* unit = QnParticleUnit::create(write("good.plist", kDot).c_str());
    ASSERT_NE(unit->getParticle(), nullptr);
    EXPECT_EQ(unit->retainCount(), 2u); // the caller's and the autoreleased one
    unit->setOffsetX(10);
    unit->setOffsetY(20);
    PointArray* way = PointArray::create();
    way->addControlPoint(Point(0, 0));
    way->addControlPoint(Point(4, 0));
    unit->setAction(PathBy::create(0.1f, way));
    unit->setRotateSpeed(90);
    unit->setDisplayDelay(1);
    // The expected angle rests on this elapsed time alone: if the 0.1 given to update() were
    // added, it would be 189.
    unit->setElapsed(3);
    unit->play();
    EXPECT_TRUE(unit->isActive());
    // Read before the first update, while the action has not yet moved the system away from its
    // offset.
    EXPECT_EQ(unit->getParticle()->getPosition(), Point(10, 20));
    unit->update(0.1f);
    EXPECT_GT(unit->getParticle()->getParticleCount(), 0u);
    EXPECT_EQ(unit->getParticle()->getAngle(), 180); // (3 - 1) x 90
    unit->stop();
    EXPECT_FALSE(unit->isActive());
    EXPECT_FALSE(unit->getParticle()->isActive());

    // The arguments run left, top, right, bottom with y upwards: width 15 - (-5) = 20, height 10 -
    // (-2) = 12.
    unit->setViewArea(-5, 10, 15, -2);
    EXPECT_EQ(unit->getViewArea().origin, Point(-5, -2));
    EXPECT_EQ(unit->getViewArea().size, Size(20, 12));
    unit->release();
}

} // namespace
