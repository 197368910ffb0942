#pragma once
// The device's identifiers, from the Java class net/harrowfen/CollectData/Unid.
#include "stage/base/Ref.h"

namespace QnGameDeviceInfoName {

class QnGameDeviceInfo : public stage::Ref {
public:
    // The identifier of the given kind; "NOT_ANDROID" without the Java part. The text
    // stays valid until the next call.
    static const char* QnGameGetUnid(int kind);
};

} // namespace QnGameDeviceInfoName
