/*
 * Appends one record per call, opening and closing the log each time so that nothing stays
 * buffered between calls.
 */
#include "lua_normal/QnErrorLog.h"

#include "stage/io/FileUtils.h"

#include <cstdio>
#include <ctime>

void QnAppendErrorLog(const std::string& text) {
    std::string path = stage::FileUtils::sharedFileUtils()->getWritablePath() + "qn_log.txt";
    FILE* file = fopen(path.c_str(), "ab");
    if (!file)
        return;
    time_t now = time(nullptr);
    tm utc;
    char stamp[64];
    gmtime_r(&now, &utc);
    asctime_r(&utc, stamp);
    // asctime_r's text already ends in a newline.
    fputs(stamp, file);
    fputs("\r\n", file);
    fwrite(text.data(), 1, text.size(), file);
    fputs("\r\n", file);
    fclose(file);
}
