// The collection GET logs how the server answered: only status 200 is a success.
#include "bridges/CollectUserData.h"
#include "HttpTest.h"
#include "LogRecorder.h"
#include "MainThread.h"
#include "stage/director/Director.h"

namespace {

class CollectUserDataTest : public HttpTest {
protected:
    // The request's target is a scene-graph node, which lives under the director.
    CollectUserDataTest() { stage::Director::sharedDirector(); }
    // Runs frames until the answer is logged; the line logged.
    std::string answerTo(const std::string& url) {
        LogRecorder log;
        CollectUserData::UserDataCollect(url.c_str());
        const std::string success = "UserDataCollectCallback success\n";
        const std::string failure = "UserDataCollectCallback faild\n";
        runFramesUntil([&] { return log.count(success) + log.count(failure) > 0; });
        return log.count(success) ? success : failure;
    }
};

TEST_F(CollectUserDataTest, OnlyStatus200IsASuccess) {
    struct Case {
        std::string url;
        const char* logged;
    } cases[] = {
        {url("/text"), "UserDataCollectCallback success\n"},
        {url("/status/204"), "UserDataCollectCallback faild\n"},
        {url("/status/500"), "UserDataCollectCallback faild\n"},
        {refusedUrl(), "UserDataCollectCallback faild\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(answerTo(c.url), c.logged) << c.url;
}

} // namespace
