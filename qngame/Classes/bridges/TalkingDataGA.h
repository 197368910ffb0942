#pragma once
// Game events of the TalkingData analytics SDK (Java class
// com/tendcloud/tenddata/TalkingDataGA): attributes gather in a process-wide pending map
// until the next event takes them. Main thread only, like every bridge operation.
#include "stage/base/Ref.h"

class TalkingDataGA : public stage::Ref {
public:
    // Adds (or replaces) an attribute of the next event.
    static void insert(const char* key, const char* value);
    // Sends the event with the pending attributes, which it then clears.
    static void onEventNative(const char* eventId);
};
