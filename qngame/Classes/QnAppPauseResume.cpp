/*
 * Forwards to the current map and skips the call when there is none.
 */
#include "QnAppPauseResume.h"

#include "lua_normal/LuaNormalMap.h"
#include "map/QuarnMap.h"

int QnAppResume() {
    if (QuarnMap* map = QnGetQuarnMap())
        map->resume();
    return 1;
}

int QnAppPause() {
    if (QuarnMap* map = QnGetQuarnMap())
        map->pause();
    return 0;
}
