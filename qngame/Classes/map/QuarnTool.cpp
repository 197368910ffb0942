/*
 * Switches path separators and builds texture keys, each in a character buffer form and a
 * std::string form; the string key is made by the buffer version, so both give the same text.
 */
#include "map/QuarnTool.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

int QuarnTool::QuarnPathSwitch(char* path) {
    if (!path)
        return 0;
    const size_t length = strlen(path);
    std::replace(path, path + length, '\\', '/');
    return static_cast<int>(length);
}

void QuarnTool::QuarnPathSwitch(std::string& path) {
    std::replace(path.begin(), path.end(), '\\', '/');
}

void QuarnTool::QuarnGenerateResKey(char* buffer, int n) {
    if (buffer)
        snprintf(buffer, kResKeySize, "RES_%d", n);
}

std::string QuarnTool::QuarnGenerateResKey(int n) {
    char key[kResKeySize];
    QuarnGenerateResKey(key, n);
    return key;
}
