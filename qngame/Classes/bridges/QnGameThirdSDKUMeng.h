#pragma once
// The UMeng view of the distribution platform, from the Java class
// net/harrowfen/third/QnGameThirdSDKUMeng.
namespace QnGameThirdSDKUMengName {

class QnGameThirdSDKUMeng {
public:
    static void QnGameThirdSDKUMengShow();
};

} // namespace QnGameThirdSDKUMengName
