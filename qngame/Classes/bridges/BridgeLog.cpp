/*
 * Writes one debug line with the operation's name between equals signs.
 */
#include "bridges/BridgeLog.h"

#include "stage/platform/Log.h"

void logBridgeOperation(const char* tag, const char* name) {
    stage::logPrint(stage::LOG_DEBUG, tag,
                    "======================%s===============================", name);
}
