package com.tendcloud.tenddata;

import java.util.Map;
import java.util.TreeMap;
import net.harrowfen.bridgetest.Calls;

// Stand-in of the analytics SDK's game-analytics class: it records each event with its
// attributes in key order.
public final class TalkingDataGA {
    private TalkingDataGA() {}

    public static void onEvent(String eventId, Map<String, Object> eventData) {
        Calls.record("onEvent", eventId, eventData == null ? null : new TreeMap<>(eventData));
    }
}
