#pragma once
// A native "QnMessageHandle" that keeps what each delivery passed, byte for byte.
#include <lua.hpp>
#include <vector>

struct DeliveredMessage {
    int argumentCount = 0;
    bool headerIsBuffer = false; // the byte-buffer type of the scripts
    std::vector<unsigned char> header;
    bool bodyIsPlainBlock = false; // a full user datum without a metatable
    std::vector<unsigned char> body;
    int msg = 0;
};

class MessageRecorder {
public:
    // Sets the global "QnMessageHandle" of L to the recorder.
    static void install(lua_State* L);
    // Main thread only, like the deliveries.
    static std::vector<DeliveredMessage>& messages();

private:
    static int handle(lua_State* L);
};
