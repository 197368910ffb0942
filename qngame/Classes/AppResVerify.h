#pragma once
// The loading scene before the game's scripts start: checks the local resource packages
// against the update server, offers a new application package when one is required,
// downloads and unpacks updated packages, registers them with the file utilities and
// runs the scripts' main module "lua/QnMain".
#include "resverify/ResDictionary.h"
#include "resverify/ResFirstCopy.h"
#include "resverify/ResMerge.h"
#include "resverify/ResUnpack.h"
#include "stage/scene/Layer.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace stage {
class Clock;
class HttpClient;
class HttpResponse;
class LabelTTF;
class Sprite;
} // namespace stage

class AppResVerify : public stage::Layer {
public:
    static AppResVerify* create();
    AppResVerify();
    ~AppResVerify() override;
    bool init() override;
    void onEnter() override;
    void update(float dt) override;

    bool touchBegan(stage::Touch* touch) override;
    void touchMoved(stage::Touch* touch) override;
    void touchEnded(stage::Touch* touch) override;
    void keyBackClicked() override;

    // The value of the script global key as text; empty when it is not a string or number.
    static std::string getResStrings(const char* key);

    // Set before the scene starts. Development mode: no check, the scripts and resources
    // are read straight from the application package.
    static void setDevelopmentMode(bool on);
    // Process-wide counters of the flow: the five-second ticks and the automatic download
    // retries; tests of a fresh start reset them.
    static void resetProcessState();

    int getState() const { return m_state; }
    bool isConfirmShowing() const;
    // The texts of the open dialog's message labels and of the status and tip labels.
    std::string getConfirmText() const;
    std::string getStatusText() const;
    std::string getPercentText() const;
    std::string getTipText() const;
    std::string getFirstTimeText() const;
    bool isFirstTimeVisible() const;
    // The spinner beside the connecting label.
    const stage::Sprite* getSpinner() const { return m_spinner; }

private:
    // State machine.
    void firmOperation();
    void doOperation();
    void onHttpResponse(stage::HttpClient* client, stage::HttpResponse* response);
    void onDownloadWrite(stage::HttpClient* client, stage::HttpResponse* response, const char* data,
                         size_t size);
    void operationComplete(stage::HttpResponse* response);
    void operationError(stage::HttpResponse* response);
    void sendRequest(const std::string& url, const char* tag, const std::string& range,
                     int readTimeout, bool toFile);
    void sendQuery(const std::string& url, const char* tag);
    void startDownload();
    void downloadFinished(stage::HttpResponse* response);
    void startApkDownload();
    void apkFinished(stage::HttpResponse* response);
    bool readVersionResponse(const std::vector<char>& body);
    void showVersionTexts();
    void decide();
    void showDownloadProgress();
    void fail(int state, const char* textKey);
    void showWifiWarning();
    bool downloadVerified(const std::string& path);

    // Files (time-sliced over frames).
    void getResVersion();
    void readPackageSizes();
    void delMpq();
    void mpqconcat();
    void uncompress();
    void resUncompress();
    void mpqResMerge();
    void okOperation();
    void resVerifyDone();
    void showProgress(float percent);

    // Screen.
    void buildScreen();
    void showConfirm(const std::string& message, const std::string& yes, const char* no);
    void hideConfirm();
    void changeBackground();
    void changeTip();
    void setButtonPressed(stage::Sprite* button, bool pressed);
    bool hitButton(stage::Sprite* button, const stage::Point& point) const;
    void quit();
    // Every image file the scene shows.
    static const std::vector<std::string>& sceneImages();
    // The spinner's frames and atlas leave the caches with the scene.
    void releaseSpinnerFrames();

    static stage::Clock* clock();
    static int getMilliTime();

    int m_state = 12;
    int m_stateAfterConfirm = 0;
    bool m_mobileAccepted = false;
    bool m_quitConfirm = false;
    bool m_incremental = false;
    std::string m_queryURL, m_fallbackURL;
    std::string m_downloadName, m_downloadURL;
    std::string m_localVersion;
    std::string m_apkVersion, m_apkURL, m_apkName, m_downloadURLs, m_downloadNames,
        m_uncompressNames, m_downloadMd5s;
    std::string m_latestVersion, m_clientResVersion;
    int m_downloadSize = 0;
    int m_packageSizes[4] = {0, 0, 0, 0}; // map, ui, other, lua
    int m_pck = 0;
    const int m_platform = 1;
    std::vector<std::string> m_downloadArray, m_downloadNameArray, m_uncompressArray, m_logArray;
    std::vector<std::string> m_md5Array;
    std::string m_downloadMd5;
    int m_downloadTotal = 0, m_uncompressTotal = 0;
    long long m_received = 0, m_totalLength = 0, m_resumeOffset = 0;
    long long m_apkReceived = 0, m_apkTotalLength = 0;
    FILE* m_pDownloadFile = nullptr;
    FILE* m_pApkFile = nullptr;
    bool m_downloadRestarted = false;
    int m_lastTick = 0;
    int m_lastTip = -1;
    std::string m_openFailMessage;
    bool m_decided = false;
    bool m_finished = false;

    std::unique_ptr<ResFirstCopy> m_firstCopy;
    std::unique_ptr<ResUnpack> m_unpack;
    std::unique_ptr<ResMerge> m_merge;
    LogDictionary m_log;
    bool m_haveLog = false;
    int m_uncompressDone = 0;
    uint32_t m_wholeSize = 0;

    // Screen elements (children of the layer).
    stage::Sprite* m_backgrounds[2] = {nullptr, nullptr};
    stage::Sprite* m_progressBack = nullptr;
    stage::Sprite* m_progressBar = nullptr;
    stage::Sprite* m_confirmBack = nullptr;
    stage::Sprite* m_yesButton = nullptr;
    stage::Sprite* m_quitButton = nullptr;
    stage::Sprite* m_exitButton = nullptr;
    stage::LabelTTF* m_percentLabel = nullptr;
    stage::LabelTTF* m_statusLabel = nullptr;
    stage::LabelTTF* m_messageLabels[3] = {nullptr, nullptr, nullptr};
    stage::LabelTTF* m_tipLabels[2] = {nullptr, nullptr};
    stage::LabelTTF* m_firstTimeLabel = nullptr;
    stage::LabelTTF* m_versionLabels[2] = {nullptr, nullptr};
    stage::LabelTTF* m_connectingLabel = nullptr;
    stage::Sprite* m_spinner = nullptr;
    stage::Sprite* m_pressed = nullptr;
    stage::Point m_touchLast;
    bool m_tapCancelled = false;
};
