#include "bridges/QnGameDeviceInfo.h"

#include "bridges/JavaStaticCall.h"
#include "stage/platform/Log.h"

#include <string>

namespace QnGameDeviceInfoName {

const char* QnGameDeviceInfo::QnGameGetUnid(int kind) {
    // Main thread only, like every bridge operation: one buffer outlives the call.
    static std::string s_unid;
    s_unid = "NOT_ANDROID";
    JavaStaticCall call("net/harrowfen/CollectData/Unid", "getUnid", "(I)Ljava/lang/String;");
    if (call)
        s_unid = call.callText(static_cast<jint>(kind));
    stage::logPrint(stage::LOG_DEBUG, "QnGameDeviceInfo",
                    "QnGameDeviceInfo QnGameGetUnid str == %s", s_unid.c_str());
    return s_unid.c_str();
}

} // namespace QnGameDeviceInfoName
