package net.harrowfen.CollectData;

import net.harrowfen.bridgetest.Calls;

// Stand-in of the device identifier class of the Android application: it records each
// call and answers with a text naming the kind (kind 0 answers null).
public final class Unid {
    private Unid() {}

    public static String getUnid(int kind) {
        Calls.record("getUnid", kind);
        return kind == 0 ? null : "unid-" + kind;
    }
}
