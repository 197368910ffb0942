/*
 * Shows the UMeng view through one static Java call without arguments; when the lookup fails, the
 * operation is logged and nothing else happens.
 */
#include "bridges/QnGameThirdSDKUMeng.h"

#include "bridges/BridgeLog.h"
#include "bridges/JavaStaticCall.h"

namespace QnGameThirdSDKUMengName {

void QnGameThirdSDKUMeng::QnGameThirdSDKUMengShow() {
    logBridgeOperation("QnGameThirdSDKUMeng", "UMengShow");
    JavaStaticCall call("net/harrowfen/third/QnGameThirdSDKUMeng", "QnGameThirdSDKUMengShow",
                        "()V");
    if (call)
        call.callVoid();
}

} // namespace QnGameThirdSDKUMengName
