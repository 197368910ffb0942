#pragma once
// Small helpers the map classes share for picture paths and texture keys.
#include <string>

class QuarnTool {
public:
    // A texture key needs at most this many bytes with its terminator ("RES_-2147483648").
    static constexpr int kResKeySize = 16;

    // Turns every backslash into a slash, in place; the path's length (0 for null).
    static int QuarnPathSwitch(char* path);
    static void QuarnPathSwitch(std::string& path);
    // Writes "RES_<n>" into a buffer of at least kResKeySize bytes, when it is not null.
    static void QuarnGenerateResKey(char* buffer, int n);
    static std::string QuarnGenerateResKey(int n);
};
