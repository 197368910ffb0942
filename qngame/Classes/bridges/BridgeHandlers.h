#pragma once
// The script handlers the platform services answer to: each request that expects an
// answer stores the handler it was given here, replacing (and releasing) the one before;
// the matching callback calls it. 0 is no handler.
struct BridgeHandlers {
    int thirdLogin = 0;
    int thirdPay = 0;
    int thirdOrderVip = 0;
    int officialLogin = 0;
    int officialRegistration = 0;
    int officialPay = 0;
    int chatLogin = 0;
    int singleChat = 0;
    int roomChat = 0;
    int chatResourceLoad = 0;

    // The process-wide slots (main thread only).
    static BridgeHandlers& shared();
    // Puts handler in the slot; the handler it replaces goes back to the script engine.
    static void store(int BridgeHandlers::*slot, int handler);
};
