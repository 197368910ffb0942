#include "bridges/BridgeHandlers.h"

BridgeHandlers& BridgeHandlers::shared() {
    static BridgeHandlers s_handlers;
    return s_handlers;
}
