#pragma once
// The UMeng view of the distribution platform, from the Java class
// net/harrowfen/third/QnGameThirdSDKUMeng.
#include "stage/base/Ref.h"

namespace QnGameThirdSDKUMengName {

class QnGameThirdSDKUMeng : public stage::Ref {
public:
    static void QnGameThirdSDKUMengShow();
};

} // namespace QnGameThirdSDKUMengName
