#pragma once
// Reports of how far a player got: a GET to a collection URL, and the loading scene's
// step hooks. The scene's hooks send nothing; they only log the step.
#include "stage/scene/Node.h"

namespace stage {
class HttpClient;
class HttpResponse;
} // namespace stage

class CollectUserData : public stage::Node {
public:
    // Sends a GET to url (read timeout 5 s); the answer is logged as success (status 200)
    // or failure.
    static void UserDataCollect(const char* url);
    // The loading scene's progress (kind 0, step 0 to 4); sends nothing.
    static void sendUserDataCollect(int kind, int step);

    void onHttpRequestCompleted(stage::HttpClient* client, stage::HttpResponse* response);
};
