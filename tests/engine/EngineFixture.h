#pragma once
// Every engine test starts from a fresh director and leaves no shared engine state behind.
// One virtual clock gives the frame deltas and is what the timing rules read.
#include "VirtualClock.h"

#include "stage/base/AutoreleasePool.h"
#include "stage/director/Director.h"
#include "stage/director/NotificationCenter.h"
#include "stage/script/ScriptEngine.h"

#include <gtest/gtest.h>

namespace stage_test {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        stage::Director::sharedDirector()->setClock(&clock);
        stage::Clock::setTimer(&clock);
    }
    void TearDown() override {
        stage::Clock::setTimer(nullptr);
        stage::PoolManager::sharedPoolManager()->drain();
        stage::Director::purgeSharedDirector();
        stage::PoolManager::sharedPoolManager()->drain();
        stage::NotificationCenter::purgeNotificationCenter();
        stage::ScriptEngineManager::purgeSharedManager();
    }
    stage::Director* director() { return stage::Director::sharedDirector(); }

    VirtualClock clock;
};

} // namespace stage_test
