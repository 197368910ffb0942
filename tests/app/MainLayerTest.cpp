// The process-wide main layer turns the back and menu keys into script handler calls.
#include "AppTestSupport.h"
#include "QnMainLayer.h"
#include "script_support/LuaEngine.h"
#include "stage/director/Director.h"
#include "stage/input/KeypadDispatcher.h"

#include <gtest/gtest.h>

using namespace stage;

// Each test gets the script engine without a started application, so keys go straight to the
// dispatcher and no scene is running.
class MainLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptEngineManager::sharedManager()->setScriptEngine(LuaEngine::engine());
        ASSERT_TRUE(
            AppRun::runScript("keys = {} function onKey(event) keys[#keys + 1] = event end"));
    }
    void TearDown() override {
        // The autorelease pool keeps the engine itself; its state goes now.
        static_cast<LuaEngine*>(ScriptEngineManager::sharedManager()->getScriptEngine())
            ->closeState();
        ScriptEngineManager::purgeSharedManager();
    }

    // Returns whether some receiver took the key, which is separate from whether a script handler
    // ran.
    static bool press(KeypadMSGType key) {
        return Director::sharedDirector()->getKeypadDispatcher()->dispatchKeypadMSG(key);
    }
    // Joins the recorded events into one string global, as the test reads results by global name.
    // No events give an empty string.
    static std::string keys() {
        AppRun::runScript("seen = table.concat(keys, ',')");
        return AppRun::scriptGlobal("seen");
    }
};

TEST_F(MainLayerTest, KeysReachTheHandlerOnlyOnceOneIsSet) {
    QnMainLayer* layer = QnMainLayer::sharedLayer();
    // Repeated calls must give the same layer, or the handler set below could land on one that
    // receives no keys.
    ASSERT_EQ(QnMainLayer::sharedLayer(), layer);
    EXPECT_FALSE(layer->getParent());

    EXPECT_TRUE(press(kTypeBackClicked)) << "the layer receives keys without a scene";
    EXPECT_EQ(keys(), "");

    layer->registerScriptHandler(AppRun::scriptHandler("onKey"));
    press(kTypeBackClicked);
    press(kTypeMenuClicked);
    press(kTypeBackClicked);
    // Only the three presses after the registration appear; the earlier one was taken by the layer
    // but is not replayed.
    EXPECT_EQ(keys(), "3,4,3");
}
