/*
 * Brings the game's resources up to date before the scripts start, as a state machine on m_state.
 * update() calls doOperation() each frame for the work or dialog of the current state,
 * firmOperation() starts the request or step that belongs to a state, and the HTTP callbacks move
 * the state on. The usual path runs from query 12 through 13 or directly to 1, then 2, 10, 23 for
 * downloads and 19 for unpacking; a new application package takes 5 to 9 instead. Retry counts and
 * merge flags live in resFlow(), which outlasts the layer.
 */
#include "AppResVerify.h"

#include "DeviceBridge.h"
#include "bridges/CollectUserData.h"
#include "digest/MD5.h"
#include "lua_normal/QnConfig.h"
#include "resverify/ResFlowState.h"
#include "resverify/ResName.h"
#include "resverify/ResPaths.h"
#include "resverify/ResText.h"
#include "resverify/VersionResponse.h"
#include "stage/base/Clock.h"
#include "stage/base/StringFormat.h"
#include "stage/director/Director.h"
#include "stage/io/FileUtils.h"
#include "stage/network/HttpClient.h"
#include "stage/network/HttpRequest.h"
#include "stage/network/HttpResponse.h"
#include "stage/platform/Log.h"
#include "stage/scene/LabelTTF.h"
#include "stage/scene/Sprite.h"
#include "stage/script/ScriptEngine.h"

#include <cstdarg>
#include <cstring>
#include <dirent.h>
#include <lua.hpp>
#include <strings.h>
#include <unistd.h>

using namespace stage;

namespace {
const char* const kTag = "QN_MAP";
const char* const kAppVersion = "1.0.0";
const char* const kDefaultServer = "http://127.0.0.1:7002/";
constexpr int kQueryTimeout = 60;
constexpr int kDownloadTimeout = 3600;
// Bytes at the end of a partly downloaded file that are fetched again on resume.
constexpr int kResumeBack = 256;
constexpr int kMaxRetries = 5;

struct Settings {
    std::string base, fallback;
    bool skip = false;
};

void readSettings(lua_State* L, void* data) {
    auto* settings = static_cast<Settings*>(data);
    settings->base = getConfigString(L, "QN_UPDATE_SERVER_URL", kDefaultServer);
    settings->fallback = getConfigString(L, "QN_UPDATE_FALLBACK_URL", settings->base.c_str());
    // A development build of the game may skip the check from its string module too.
    settings->skip = getConfigBoolean(L, "QN_RES_VERIFY_SKIP", false);
}

// Empty items are left out, so "a;;b;" gives "a" and "b". Lists that belong together can therefore
// end up with different lengths, which decide() checks before pairing them.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

bool endsWith(const std::string& s, const char* suffix) {
    const size_t n = strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// The attribute makes the compiler check the arguments against the format string, as it does for
// printf.
std::string format(const char* text, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* text, ...) {
    va_list args;
    va_start(args, text);
    std::string out = formatV(text, args);
    va_end(args);
    return out;
}

// 206 is the answer to a range request that was honoured, 200 the answer with the whole body.
bool successCode(long code) {
    return code == 200 || code == 206;
}
} // namespace

AppResVerify* AppResVerify::create() {
    logPrint(LOG_DEBUG, kTag, "AppResVerify::create\n");
    return createNode<AppResVerify>();
}

AppResVerify::AppResVerify() = default;

// downloadFinished() and apkFinished() null the pointers they close, so a file is still open here
// only if its transfer did not get that far.
AppResVerify::~AppResVerify() {
    if (m_pDownloadFile)
        fclose(m_pDownloadFile);
    if (m_pApkFile)
        fclose(m_pApkFile);
}

void AppResVerify::setDevelopmentMode(bool on) {
    resFlow().developmentMode = on;
}

// Replaces the whole structure, so the development mode set earlier also returns to its default.
void AppResVerify::resetProcessState() {
    resFlow() = ResFlowState();
}

Clock* AppResVerify::clock() {
    return Clock::timer();
}

int AppResVerify::getMilliTime() {
    return static_cast<int>(clock()->nowMillis());
}

std::string AppResVerify::getResStrings(const char* key) {
    struct Lookup {
        const char* key;
        std::string value;
    } lookup{key, std::string()};
    ScriptEngine* engine = ScriptEngineManager::sharedManager()->getScriptEngine();
    if (!engine || !key)
        return std::string();
    // The lambda captures nothing, because the engine takes a plain function and a data pointer;
    // the key and the result travel through lookup. A global that is neither a string nor a number
    // leaves the result empty.
    engine->executeCustomFunction(
        [](lua_State* L, void* data) {
            auto* l = static_cast<Lookup*>(data);
            lua_getglobal(L, l->key);
            if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER)
                l->value = lua_tostring(L, -1);
            // The value is copied into a std::string before the pop, since Lua may free the string
            // once it is off the stack. The pop also leaves the stack as it was found.
            lua_pop(L, 1);
        },
        &lookup);
    return lookup.value;
}

bool AppResVerify::init() {
    if (!Layer::init())
        return false;
    CollectUserData::sendUserDataCollect(0, 0);
    Settings settings;
    if (ScriptEngine* engine = ScriptEngineManager::sharedManager()->getScriptEngine())
        engine->executeCustomFunction(readSettings, &settings);
    else
        settings.base = settings.fallback = kDefaultServer;
    // The address ends in '?', so firmOperation() can append its parameters directly.
    m_queryURL = settings.base + "NewUpdateServer/CheckUpdate?";
    m_fallbackURL = settings.fallback;
    if (!isDirExist())
        mkdirRecursive(FileUtils::sharedFileUtils()->getWritablePath(), "qngame", false);

    scheduleUpdateWithPriority(1);
    setTouchMode(kTouchesOneByOne);
    setTouchPriority(0);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    buildScreen();
    readPackageSizes();

    // Draws and discards up to four numbers, so that later rand() results depend on the time of
    // the start.
    for (int i = getMilliTime() % 5; i > 0; --i)
        rand();
    m_lastTick = getMilliTime();

    if (resFlow().developmentMode || settings.skip) {
        logPrint(LOG_INFO, kTag,
                 "development mode: no resource check, scripts and resources are read from "
                 "the application package");
        // State 30 with m_finished set makes the first update() go straight to resVerifyDone().
        // Returning here keeps the storage and network checks below from overwriting the state.
        m_state = 30;
        m_finished = true;
        return true;
    }
    // Storage is checked before the network, because downloads have nowhere to go without it.
    // State 0 and state 27 both lead to a dialog in doOperation() that offers only to quit.
    if (!isTcardExist()) {
        m_state = 0;
    } else {
        const int network = DeviceBridge::current()->networkType();
        if (network == DeviceBridge::kNetworkWifi || network == DeviceBridge::kNetworkMobile)
            getResVersion();
        else
            m_state = 27;
    }
    return true;
}

void AppResVerify::onEnter() {
    Layer::onEnter();
    setKeypadEnabled(true);
}

void AppResVerify::update(float) {
    doOperation();
    if (m_firstTimeLabel) {
        const bool copying = m_state == 13 && !resFlow().isApkResMergeDone;
        m_firstTimeLabel->setVisible(copying);
        if (copying)
            m_firstTimeLabel->setString(
                resFormat(getResStrings("QN_RES_STRING_DOWNLOADING_FIRST_TIME_INITIALIZE"), "d",
                          m_firstCopy ? m_firstCopy->percent() : 0));
    }
    const int now = getMilliTime();
    // The rest runs once every 5000 ms. Until then update() only does the work of the state and
    // refreshes the first-copy label.
    if (now - m_lastTick < 5000)
        return;
    ++resFlow().updateTime;
    // Ends a wait for the package list that has lasted to the second tick or beyond.
    // operationError() leaves state 1 unchanged once the fallback has failed too, so this is what
    // turns it into the connection dialog of state 3.
    if (resFlow().updateTime > 1 && resFlow().isApkResMergeDone && m_state == 1) {
        m_state = 3;
        return;
    }
    // The background changes on every third tick and the tip on odd ones: tick 1 changes the tip,
    // tick 3 both and tick 6 the background alone. States 14 to 19 and 30 keep their background.
    if (resFlow().updateTime % 3 == 0 && (m_state < 14 || m_state > 19) && m_state != 30)
        changeBackground();
    if (resFlow().updateTime % 2 == 1)
        changeTip();
    m_lastTick = now;
}

void AppResVerify::sendRequest(const std::string& url, const char* tag, const std::string& range,
                               int readTimeout, bool toFile) {
    HttpRequest* request = new HttpRequest();
    request->setRequestType(HttpRequest::Type::kGet);
    request->setUrl(url.c_str());
    request->setRange(range);
    request->setTag(tag);
    request->setResponseCallback(this, httpresponse_selector(AppResVerify::onHttpResponse));
    if (toFile)
        request->setWriteCallback(this, httpwrite_selector(AppResVerify::onDownloadWrite));
    HttpClient* client = HttpClient::getInstance();
    // The client is shared and queries and downloads need very different limits, so the timeout is
    // set again before each send.
    client->setTimeoutForRead(readTimeout);
    client->send(request);
    // Gives up the reference that new created; from here on the request lives by the references
    // others hold.
    request->release();
}

void AppResVerify::sendQuery(const std::string& url, const char* tag) {
    sendRequest(url, tag, std::string(), kQueryTimeout, false);
}

// Starts the step that belongs to m_state. Callers set the state first, and a state without a case
// here does nothing. Query tags repeat the state number, which is how onHttpResponse() recognises
// an answer that is still wanted.
void AppResVerify::firmOperation() {
    switch (m_state) {
    case 12:
        sendQuery(format("%splat=%d&apkRes=%s&map=%d&ui=%d&other=%d&lua=%d", m_queryURL.c_str(),
                         m_platform, m_localVersion.c_str(), m_packageSizes[0], m_packageSizes[1],
                         m_packageSizes[2], m_packageSizes[3]),
                  "12");
        break;
    case 1:
        sendQuery(format("%splat=%d&packages=0", m_queryURL.c_str(), m_platform), "1");
        break;
    case 2:
        sendQuery(format("%splat=%d&pck=%d&map=%d&ui=%d&other=%d&lua=%d&apk=%s&apk_res=%d",
                         m_queryURL.c_str(), m_platform,
                         resFlow().apkResMode ? resFlow().apkResSize : m_pck, m_packageSizes[0],
                         m_packageSizes[1], m_packageSizes[2], m_packageSizes[3], kAppVersion,
                         resFlow().apkResMode ? 1 : 0) +
                      format("&thirdPlat=%d", DeviceBridge::current()->thirdPlatform()),
                  "2");
        break;
    case 4:
    case 22:
        // The network warning interrupted another step, whose state was stored before the change
        // to 4. Restoring it first makes the nested call start that step, for example 6 for the
        // application package or 23 for resources.
        m_state = m_stateAfterConfirm;
        firmOperation();
        break;
    case 5:
        if (DeviceBridge::current()->networkType() == DeviceBridge::kNetworkWifi ||
            m_mobileAccepted) {
            m_state = 6;
            firmOperation();
        } else {
            m_stateAfterConfirm = 6;
            m_state = 4;
        }
        break;
    case 6:
    case 7:
        // State 7 is a failed package download. It goes back to 6 so that doOperation() shows
        // progress again during the new attempt.
        m_state = 6;
        startApkDownload();
        break;
    case 9:
        quit();
        break;
    case 23:
        startDownload();
        break;
    case 24:
        m_state = 23;
        // Tells startDownload() to reuse the current name, address and digest instead of taking
        // the next item from the lists.
        m_downloadRestarted = true;
        startDownload();
        break;
    default:
        break;
    }
}

void AppResVerify::onHttpResponse(HttpClient*, HttpResponse* response) {
    const std::string& tag = response->getHttpRequest()->getTag();
    // Transfers are handled before the state check below, because their files have to be closed
    // whatever state the flow is in.
    if (tag == "download") {
        downloadFinished(response);
        return;
    }
    if (tag == "apk") {
        apkFinished(response);
        return;
    }
    // A query answers only the state that sent it: after a timer or a dialog has moved
    // the flow on, a late answer is dropped.
    if (tag != std::to_string(m_state))
        return;
    if (m_connectingLabel)
        m_connectingLabel->setVisible(false);
    if (m_spinner)
        m_spinner->setVisible(false);
    if (response->getResponseCode() == 200)
        operationComplete(response);
    else
        operationError(response);
}

void AppResVerify::operationComplete(HttpResponse* response) {
    const std::vector<char>& body = *response->getResponseData();
    const std::string text(body.begin(), body.end());
    switch (m_state) {
    case 12:
        // Only a body of exactly "true" starts the copy out of the application package. Any other
        // text counts as no, marks the merge as done and goes on with query 1.
        resFlow().isApkResCover = text == "true";
        if (resFlow().isApkResCover) {
            delMpq();
            m_state = 13;
        } else {
            resFlow().isApkResMergeDone = true;
            m_state = 1;
            firmOperation();
        }
        break;
    case 1:
        for (const std::string& name : splitList(text)) {
            if (!isSafeResName(name))
                continue;
            const long long size = getFileSize(getResPath(name.c_str()).c_str());
            // Names that are refused or whose file has no size are passed over. If several listed
            // packages exist, the size of the last one is kept for query 2.
            if (size >= 0)
                m_pck = static_cast<int>(size);
        }
        m_state = 2;
        firmOperation();
        break;
    case 2:
        logPrint(LOG_DEBUG, kTag, "%s", text.c_str());
        if (!readVersionResponse(body)) {
            m_state = 3;
            return;
        }
        showVersionTexts();
        // decide() runs from the next update(), not inside the HTTP callback.
        m_state = 10;
        break;
    default:
        break;
    }
}

void AppResVerify::operationError(HttpResponse* response) {
    logPrint(LOG_ERROR, kTag, "query of state %d failed: code %ld %s", m_state,
             response->getResponseCode(), response->getErrorBuffer().c_str());
    if (m_state == 12) {
        fail(20, "QN_RES_STRING_DOWNLOADING_NETWORK_ERROR_CHECK");
        return;
    }
    // The fallback is tried once: after the switch both addresses are equal, so a second failure
    // does not send again. Query 12 has returned above and never uses it.
    if (m_queryURL != m_fallbackURL) {
        m_queryURL = m_fallbackURL;
        firmOperation();
    } else if (m_state == 2) {
        m_state = 3;
    }
}

bool AppResVerify::readVersionResponse(const std::vector<char>& body) {
    VersionResponse response;
    if (!parseVersionResponse(body.data(), body.size(), response))
        return false;
    // A missing key reads as an empty string, so absent lists become empty and a missing
    // download_size becomes 0.
    auto value = [&response](const char* key) {
        auto it = response.find(key);
        return it == response.end() ? std::string() : it->second;
    };
    m_apkVersion = value("apk_version");
    m_apkURL = value("apk_url");
    m_apkName = value("apk_name");
    m_downloadURLs = value("download_urls");
    m_downloadNames = value("download_names");
    m_uncompressNames = value("uncompress_names");
    m_downloadMd5s = value("download_md5s");
    m_downloadSize = atoi(value("download_size").c_str());
    m_latestVersion = value("latest_version").substr(0, 49);
    m_clientResVersion = value("client_res_version").substr(0, 49);
    if (m_clientResVersion.empty())
        m_clientResVersion = "0";
    return true;
}

void AppResVerify::showVersionTexts() {
    // The application versions are shown only if the server names one that differs from this
    // build; otherwise the labels show the two resource versions.
    if (!m_apkVersion.empty() && m_apkVersion != kAppVersion) {
        m_versionLabels[0]->setString(resFormat(
            getResStrings("QN_RES_STRING_DOWNLOADING_CURRENT_VERSION"), "s", kAppVersion));
        m_versionLabels[1]->setString(resFormat(
            getResStrings("QN_RES_STRING_DOWNLOADING_LATEST_VERSION"), "s", m_apkVersion.c_str()));
    } else {
        m_versionLabels[0]->setString(m_clientResVersion);
        m_versionLabels[1]->setString(m_latestVersion);
    }
}

// The dialog is requested with the caller's text before the state changes; from the next update()
// on, doOperation() requests the dialog of the new state.
void AppResVerify::fail(int state, const char* textKey) {
    showConfirm(getResStrings(textKey), getResStrings("QN_RES_STRING_DOWNLOADING_QUIT"), nullptr);
    m_state = state;
}

// Chooses between a new application package, resource downloads and no download at all. The
// package comes first, and its presence skips the resource lists. The guard keeps the lists from
// being filled and the logs from being collected twice.
void AppResVerify::decide() {
    if (m_decided)
        return;
    m_decided = true;
    changeBackground();
    if (!m_apkURL.empty() && !m_apkName.empty()) {
        m_state = 5;
        showConfirm(getResStrings("QN_RES_STRING_DOWNLOADING_VERSION_INVALID"),
                    getResStrings("QN_RES_STRING_DOWNLOADING_GET_NEW_VERSION"),
                    "QN_RES_STRING_DOWNLOADING_QUIT");
        if (!isSafeResName(m_apkName)) {
            logPrint(LOG_ERROR, kTag, "application package name %s refused", m_apkName.c_str());
            hideConfirm();
            fail(20, "QN_RES_STRING_DOWNLOADING_NETWORK_ERROR_CHECK");
        }
        return;
    }
    m_downloadArray = splitList(m_downloadURLs);
    m_downloadNameArray = splitList(m_downloadNames);
    m_uncompressArray = splitList(m_uncompressNames);
    // An empty digest list is accepted and turns verification off. Otherwise there must be one
    // digest for each name, since startDownload() takes them from the front together.
    m_md5Array = splitList(m_downloadMd5s);
    // Names from the server name files in the resource directory: none may leave it.
    bool safe = m_downloadArray.size() == m_downloadNameArray.size();
    if (!safe)
        logPrint(LOG_ERROR, kTag, "cause:m_downloadArray->count() == m_downloadNameArray->count()");
    for (const auto* list : {&m_downloadNameArray, &m_uncompressArray})
        for (const std::string& name : *list)
            if (!isSafeResName(name)) {
                logPrint(LOG_ERROR, kTag, "name %s from the server refused", name.c_str());
                safe = false;
            }
    if (!m_md5Array.empty() && m_md5Array.size() != m_downloadNameArray.size()) {
        logPrint(LOG_ERROR, kTag, "download_md5s does not match download_names");
        safe = false;
    }
    if (!safe) {
        fail(20, "QN_RES_STRING_DOWNLOADING_NETWORK_ERROR_CHECK");
        return;
    }
    // A name ending in ".log" marks the update as incremental, which changes how
    // showDownloadProgress() counts the files.
    for (const std::string& name : m_downloadNameArray)
        if (endsWith(name, ".log")) {
            m_logArray.push_back(name);
            m_incremental = true;
        }
    m_downloadTotal = static_cast<int>(m_downloadArray.size());
    m_uncompressTotal = static_cast<int>(m_uncompressArray.size());
    // With nothing to fetch the flow goes directly to unpacking. Otherwise downloads start at once
    // on Wi-Fi or after mobile data was accepted; in other cases state 4 shows the warning and 23
    // is kept for afterwards.
    if (m_downloadArray.empty()) {
        m_state = 19;
    } else if (DeviceBridge::current()->networkType() == DeviceBridge::kNetworkWifi ||
               m_mobileAccepted) {
        m_state = 23;
        firmOperation();
    } else {
        m_stateAfterConfirm = 23;
        m_state = 4;
    }
}

void AppResVerify::startDownload() {
    // Space is checked only before any retry has been made. m_downloadSize is in kilobytes, hence
    // the division; a negative free size means it is unknown and lets the download go on.
    if (resFlow().DownloadRetryTime == 0 && !m_downloadRestarted) {
        const int64_t freeBytes = FileUtils::sharedFileUtils()->getFreeStorageSize();
        if (freeBytes >= 0 && freeBytes / 1024 < m_downloadSize) {
            m_state = 25;
            return;
        }
    }
    // A new item is removed from the front of all lists together, which keeps name, address and
    // digest matched. A restart skips this, because its item has already left the lists.
    if (!m_downloadRestarted) {
        if (m_downloadArray.empty())
            return;
        const std::string url = m_downloadArray.front();
        m_downloadName = m_downloadNameArray.front();
        m_downloadMd5 = m_md5Array.empty() ? std::string() : m_md5Array.front();
        m_downloadArray.erase(m_downloadArray.begin());
        m_downloadNameArray.erase(m_downloadNameArray.begin());
        if (!m_md5Array.empty())
            m_md5Array.erase(m_md5Array.begin());
        m_downloadURL =
            format("%s?%s*%d", url.c_str(), DeviceBridge::current()->deviceIdentifier(2).c_str(),
                   getMilliTime());
    }
    m_downloadRestarted = false;
    const std::string path = getResPath(m_downloadName.c_str());
    // "r+b" keeps the bytes of an earlier attempt and allows overwriting them; "w+b" creates the
    // file when there is none.
    m_pDownloadFile = fopen(path.c_str(), "r+b");
    if (!m_pDownloadFile)
        m_pDownloadFile = fopen(path.c_str(), "w+b");
    if (!m_pDownloadFile) {
        m_openFailMessage = getResStrings("QN_RES_STRING_DOWNLOADING_OPEN") + path +
                            getResStrings("QN_RES_STRING_DOWNLOADING_OPEN_CONTENT");
        m_state = 29;
        return;
    }
    fseeko(m_pDownloadFile, 0, SEEK_END);
    const long long size = ftello(m_pDownloadFile);
    // A file of 1000 bytes resumes at 744, so its last 256 bytes are fetched and written again.
    // One of 200 bytes is not longer than that stretch and resumes at 200.
    m_resumeOffset = size > kResumeBack ? size - kResumeBack : size;
    fseeko(m_pDownloadFile, m_resumeOffset, SEEK_SET);
    m_received = m_resumeOffset;
    m_totalLength = 0;
    CollectUserData::sendUserDataCollect(0, 1);
    sendRequest(m_downloadURL, "download", format("%lld-", m_resumeOffset), kDownloadTimeout, true);
    m_state = 23;
}

void AppResVerify::onDownloadWrite(HttpClient*, HttpResponse* response, const char* data,
                                   size_t size) {
    const bool apk = response->getHttpRequest()->getTag() == "apk";
    FILE* file = apk ? m_pApkFile : m_pDownloadFile;
    // The body of an error answer is no part of the file.
    if (!file || !successCode(response->getResponseCode()))
        return;
    // A server that ignores the range answers 200 with the whole file: it is written from
    // the start again, not after the bytes already kept.
    if (!apk && response->getResponseCode() == 200 && m_resumeOffset > 0) {
        if (fseeko(file, 0, SEEK_SET) != 0 || ftruncate(fileno(file), 0) != 0)
            return;
        // With the offset at 0 the following chunks skip this branch and are appended, and the
        // total below is no longer increased by the old offset.
        m_resumeOffset = 0;
        m_received = 0;
    }
    // The flush makes a write error show up with its chunk. Bytes that failed are not counted, so
    // m_received falls short of the total and downloadFinished() sees the failure.
    const bool written = fwrite(data, 1, size, file) == size && fflush(file) == 0;
    const long long total = response->getTotalLength();
    if (apk) {
        if (written)
            m_apkReceived += static_cast<long long>(size);
        m_apkTotalLength = total > 0 ? total : 0;
    } else {
        if (written)
            m_received += static_cast<long long>(size);
        // The announced length covers only the part sent: 256 bytes after an offset of 744 make a
        // total of 1000. An unknown length is stored as 0, which shows 0 percent and turns the
        // length check off.
        m_totalLength = total > 0 ? total + m_resumeOffset : 0;
    }
}

bool AppResVerify::downloadVerified(const std::string& path) {
    if (m_downloadMd5.empty())
        return true;
    // 32 hex digits and the terminating zero. The comparison ignores case, so the server may send
    // either.
    char hex[33];
    if (MDFile(path.c_str(), hex) && strcasecmp(hex, m_downloadMd5.c_str()) == 0)
        return true;
    logPrint(LOG_ERROR, kTag, "download %s does not match its digest", m_downloadName.c_str());
    // Without the removal the next attempt would resume at the end of the bad file and keep its
    // wrong bytes; now it starts from an empty one.
    remove(path.c_str());
    return false;
}

void AppResVerify::downloadFinished(HttpResponse* response) {
    bool ok = true;
    if (m_pDownloadFile) {
        // Closed before the digest is computed, so that the file is complete on disk when it is
        // read. A failed close counts as a failed download.
        ok = fclose(m_pDownloadFile) == 0;
        m_pDownloadFile = nullptr;
    }
    const long code = response->getResponseCode();
    // A transfer cut short, or one that wrote fewer bytes than announced, has failed
    // whatever code its headers carried.
    ok = ok && successCode(code) && response->isSucceed() &&
         (m_totalLength <= 0 || m_received == m_totalLength);
    ok = ok && downloadVerified(getResPath(m_downloadName.c_str()));
    if (ok) {
        if (!m_downloadArray.empty()) {
            m_state = 23;
            firmOperation();
        } else {
            m_state = 19;
        }
        return;
    }
    logPrint(LOG_ERROR, kTag, "HTTP status code is: %d\n", static_cast<int>(code));
    m_state = 24;
    // Up to five failures restart by themselves. The count is kept in the process state and is not
    // reset when a file succeeds, so the files share it. After that the flow waits in state 24
    // with a dialog.
    if (resFlow().DownloadRetryTime < kMaxRetries) {
        ++resFlow().DownloadRetryTime;
        firmOperation();
    } else {
        showConfirm(getResStrings("QN_RES_STRING_DOWNLOADING_NETWORK_ERROR"),
                    getResStrings("QN_RES_STRING_DOWNLOADING_REDOWNLOADING"),
                    "QN_RES_STRING_DOWNLOADING_QUIT");
    }
}

void AppResVerify::startApkDownload() {
    // Earlier application packages are not kept.
    const std::string dir = getResPath();
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d)) {
            const std::string name = entry->d_name;
            // rfind with position 0 tests for the prefix, so only names from "qngame_" to ".apk"
            // are removed and other resources stay.
            if (name.rfind("qngame_", 0) == 0 && endsWith(name, ".apk"))
                remove((dir + name).c_str());
        }
        closedir(d);
    }
    const std::string path = getResPath(m_apkName.c_str());
    m_pApkFile = fopen(path.c_str(), "wb");
    if (!m_pApkFile) {
        // A file that cannot be opened for writing may still be removable, so it is deleted and
        // created anew before giving up.
        remove(path.c_str());
        m_pApkFile = fopen(path.c_str(), "ab");
    }
    if (!m_pApkFile) {
        m_openFailMessage = getResStrings("QN_RES_STRING_DOWNLOADING_OPEN") + path +
                            getResStrings("QN_RES_STRING_DOWNLOADING_OPEN_CONTENT");
        m_state = 29;
        return;
    }
    m_apkReceived = 0;
    m_apkTotalLength = 0;
    // The range starts at 0 because the file was opened empty; application packages are not
    // resumed.
    sendRequest(m_apkURL, "apk", "0-", kDownloadTimeout, true);
}

void AppResVerify::apkFinished(HttpResponse* response) {
    bool ok = true;
    if (m_pApkFile) {
        ok = fclose(m_pApkFile) == 0;
        m_pApkFile = nullptr;
    }
    if (ok && successCode(response->getResponseCode()) && response->isSucceed()) {
        m_progressBar->setVisible(false);
        m_progressBack->setVisible(false);
        // The next update() hands the package to the installer.
        m_state = 8;
        return;
    }
    showConfirm(getResStrings("QN_RES_STRING_DOWNLOADING_NETWORK_ERROR"),
                getResStrings("QN_RES_STRING_DOWNLOADING_REDOWNLOADING"),
                "QN_RES_STRING_DOWNLOADING_QUIT");
    // State 7 makes firmOperation() download the package again from the beginning.
    m_state = 7;
}

void AppResVerify::showDownloadProgress() {
    const bool apk = m_state == 6;
    const long long received = apk ? m_apkReceived : m_received;
    const long long total = apk ? m_apkTotalLength : m_totalLength;
    // The product is computed in 64 bits; in a 32-bit int it would overflow beyond about 21 MB
    // received.
    const int percent = total > 0 ? static_cast<int>(received * 100 / total) : 0;
    if (!apk) {
        const int remaining = static_cast<int>(m_downloadArray.size());
        // In an incremental update files are counted in pairs, and the display stands still while
        // the second of a pair loads. With four files, 3 remaining shows item 1 of 2, 2 remaining
        // changes nothing and 1 remaining shows item 2 of 2. The first file is always shown.
        if (m_incremental && remaining % 2 == 0 && remaining != m_downloadTotal - 1)
            return;
        const int item = (m_downloadTotal - remaining - 1) / 2 + 1;
        const int count = (m_downloadTotal + 1) / 2;
        m_statusLabel->setString(resFormat(
            getResStrings("QN_RES_STRING_DOWNLOADING_PLEASE_WAIT_UPDATING"), "dd", item, count));
    }
    m_percentLabel->setString(format("%d%%", percent));
    showProgress(static_cast<float>(percent));
}

// Runs on every update(), so a state that must act once has to move on by itself, and the dialog
// states request their dialog again each frame.
void AppResVerify::doOperation() {
    switch (m_state) {
    case 0:
        showConfirm(getResStrings("QN_RES_STRING_DOWNLOADING_TCARD_NOT_EXIST"),
                    getResStrings("QN_RES_STRING_DOWNLOADING_QUIT"), nullptr);
        break;
    case 3:
    case 27:
        showConfirm(getResStrings("QN_RES_STRING_DOWNLOADING_CONNECT_FAILED"),
                    getResStrings("QN_RES_STRING_DOWNLOADING_QUIT"), nullptr);
        break;
    case 4:
    case 22:
        showWifiWarning();
        break;
    case 6:
    case 23:
        showDownloadProgress();
        break;
    case 8:
        DeviceBridge::current()->installApk(getResPath(m_apkName.c_str()));
        // Leaving state 8 at once keeps the installer from being called again on the next frame.
        // State 9 then asks for the reinstallation, and firmOperation() quits from there.
        m_state = 9;
        break;
    case 9:
        showConfirm(getResStrings("QN_RES_STRING_DOWNLOADING_PLEASE_REINSTALL"),
                    getResStrings("QN_RES_STRING_DOWNLOADING_OK"), nullptr);
        break;
    case 10:
        decide();
        break;
    case 13:
        mpqconcat();
        break;
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
        mpqResMerge();
        break;
    case 19:
        resUncompress();
        break;
    case 20:
        showConfirm(getResStrings("QN_RES_STRING_DOWNLOADING_NO_SPACE"),
                    getResStrings("QN_RES_STRING_DOWNLOADING_QUIT"), nullptr);
        break;
    case 25:
        // The message is filled in only before the dialog appears, not on each frame. The size is
        // turned from kilobytes into megabytes: 51200 reads as 50.
        if (!isConfirmShowing()) {
            m_messageLabels[1]->setString(
                resFormat(getResStrings("QN_RES_STRING_DOWNLOADING_CLEAN_SPACES"), "d",
                          m_downloadSize / 1024));
            m_messageLabels[1]->setVisible(true);
        }
        showConfirm(getResStrings("QN_RES_STRING_DOWNLOADING_SPACE_NOT_ENOUGH"),
                    getResStrings("QN_RES_STRING_DOWNLOADING_GO_CLEAN"), nullptr);
        break;
    case 29:
        showConfirm(m_openFailMessage, getResStrings("QN_RES_STRING_DOWNLOADING_QUIT"), nullptr);
        break;
    case 30:
        if (m_finished)
            resVerifyDone();
        else
            okOperation();
        break;
    default:
        break;
    }
}

void AppResVerify::showWifiWarning() {
    // State 4 calls this every frame, so the labels are set only while no dialog is up.
    if (isConfirmShowing())
        return;
    m_messageLabels[1]->setString(getResStrings("QN_RES_STRING_DOWNLOADING_WLAN_NOT_OPEN"));
    m_messageLabels[2]->setString(getResStrings("QN_RES_STRING_DOWNLOADING_WLAN_NOT_OPEN2"));
    m_messageLabels[1]->setVisible(true);
    m_messageLabels[2]->setVisible(true);
    showConfirm(getResStrings("QN_RES_STRING_DOWNLOADING_RECOMMAND_WLAN"),
                getResStrings("QN_RES_STRING_DOWNLOADING_YES"), "QN_RES_STRING_DOWNLOADING_NO");
    // From here on decide() and state 5 no longer stop for the missing Wi-Fi.
    m_mobileAccepted = true;
}

void AppResVerify::quit() {
    Director::sharedDirector()->end();
}
