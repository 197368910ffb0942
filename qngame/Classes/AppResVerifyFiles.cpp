// The file work of the loading scene: version file, first-time copy, unpacking, merging
// and the registration of the packages, time-sliced over frames.
#include "AppResVerify.h"
#include "bridges/CollectUserData.h"

#include "resverify/ResFlowState.h"
#include "resverify/ResPackage.h"
#include "resverify/ResPaths.h"
#include "resverify/ResText.h"
#include "resverify/ResVersionFile.h"
#include "stage/base/Clock.h"
#include "stage/gl/TextureCache.h"
#include "stage/io/FileUtils.h"
#include "stage/platform/Log.h"
#include "stage/scene/LabelTTF.h"
#include "stage/scene/Sprite.h"
#include "stage/script/ScriptEngine.h"

#include <algorithm>

using namespace stage;

namespace {
// Takes the local resource packages from files on disk to registered dictionaries, with m_state
// recording how far the work has got. Copying, unpacking and merging each keep a worker object in
// a member, give it one time slice per call and return while it reports a pause, so they have to
// be called again until the state changes. A finished archive leads to state 14; from there an
// incremental update merges through states 14 to 18, while a whole update renames the new packages
// into place. The packages are registered before the scripts are started.
const char* const kTag = "QN_MAP";
const char* const kVersionFile = "resVersion.mpq";
// In the unpack queue this name stands for the application package itself, not for a file in the
// resource directory.
const char* const kApkArchive = "apk_res";
constexpr int kCopySliceMs = 401;
constexpr int kUnpackSliceMs = 400;
constexpr int kIncrementalUnpackSliceMs = 250;
constexpr int kMergeSliceMs = 500;
// The share of the progress bar the unpack phase takes in an incremental update.
constexpr float kUnpackShare = 36;

// The packages registered with the file utilities, by slot.
const int kSlotKinds[] = {kResMap, kResLua, kResUi, kResOther, kResMusic};
// Indexed by the same slot as kSlotKinds, so both tables must keep the same order and cover
// FileUtils::kResSlotCount entries.
const char* const kSlotLogs[] = {
    "okOperation, create Map dictionary.\n",    "okOperation1, create Lua dictionary.\n\n",
    "okOperation2, create UI dictionary.\n\n",  "okOperation3, create Other dictionary.\n\n",
    "okOperation4, create Music dictionary.\n",
};
} // namespace

void AppResVerify::readPackageSizes() {
    // This is the index order of m_packageSizes, which differs from the slot order in kSlotKinds.
    const int kinds[4] = {kResMap, kResUi, kResOther, kResLua};
    for (int i = 0; i < 4; ++i) {
        const long long size = getFileSize(getResPath(resPackageName(kinds[i]).c_str()).c_str());
        // A size of zero or below is stored as 0 and a size beyond the int range is capped:
        // 3,000,000,000 bytes become 2,147,483,647, not a negative number.
        m_packageSizes[i] = size > 0 ? static_cast<int>(std::min<long long>(size, INT32_MAX)) : 0;
    }
}

// Overwrites the local version file with the shipped one and then reads the local one. When the
// shipped file is absent or the local one cannot be opened for writing, a copy left by an earlier
// run is read instead. Success fills m_localVersion and m_wholeSize, which mpqconcat needs, and
// leads to state 12.
void AppResVerify::getResVersion() {
    FileUtils* files = FileUtils::sharedFileUtils();
    const std::string shipped = std::string("assets/") + kVersionFile;
    const std::string local = getResPath(kVersionFile);
    std::vector<unsigned char> bytes;
    if (files->isFileExist(shipped) && files->getFileData(shipped, bytes)) {
        if (FILE* file = fopen(local.c_str(), "wb")) {
            fwrite(bytes.data(), 1, bytes.size(), file);
            fclose(file);
        }
    }
    if (readResVersion(local, m_localVersion, m_wholeSize)) {
        m_state = 12;
        firmOperation();
        return;
    }
    readPackageSizes();
    logPrint(LOG_DEBUG, kTag, "AppResVerify::getResVersion error");
    // Without a version file there is no first-time copy to wait for, so the timer may
    // end a packages query that never answers.
    resFlow().isApkResMergeDone = true;
    m_state = 1;
    firmOperation();
}

// Opening for writing cuts an existing package to zero length and creates an absent one, so the
// files stay in place but empty. One that cannot be opened is skipped.
void AppResVerify::delMpq() {
    for (int kind = 0; kind < kResKindCount; ++kind)
        if (FILE* file = fopen(getResPath(resPackageName(kind).c_str()).c_str(), "wb"))
            fclose(file);
}

// Runs one slice of the first-time copy per call. The worker survives a pause in m_firstCopy, so
// the next call goes on with the same copy.
void AppResVerify::mpqconcat() {
    if (!m_firstCopy) {
        m_firstCopy = std::make_unique<ResFirstCopy>(clock());
        m_firstCopy->setWholeSize(m_wholeSize);
    }
    const ResStep step = m_firstCopy->step(kCopySliceMs);
    if (step == ResStep::kPaused)
        return;
    m_firstCopy.reset();
    if (step == ResStep::kFailed) {
        fail(20, "QN_RES_STRING_DOWNLOADING_NO_SPACE");
        return;
    }
    readPackageSizes();
    resFlow().isApkResMergeDone = true;
    m_state = 1;
    firmOperation();
}

void AppResVerify::showProgress(float percent) {
    m_progressBack->setVisible(true);
    m_progressBar->setVisible(true);
    // The bar is stretched to 39.86 times its width at 100 percent, so 50 gives 19.93. Larger
    // values stop at full length.
    m_progressBar->setScaleX(std::min(percent, 100.0f) * 39.86f / 100);
}

// Handles one archive at a time: opens the next queued one if none is open, gives it a slice and
// sets state 14 when it is done. An empty queue leads to state 30. If the directory cannot be
// created, state and queue stay untouched and a later call tries again.
void AppResVerify::uncompress() {
    if (!m_unpack || !m_unpack->isOpen()) {
        if (!isDirExist() &&
            !mkdirRecursive(FileUtils::sharedFileUtils()->getWritablePath(), "qngame", false)) {
            logPrint(LOG_ERROR, kTag, "create resource directory failure!\n");
            return;
        }
        if (m_uncompressArray.empty()) {
            m_state = 30;
            m_statusLabel->setString(getResStrings("QN_RES_STRING_DOWNLOADING_ENTERING"));
            return;
        }
        const std::string name = m_uncompressArray.front();
        // The name leaves the queue before the archive is opened, so an archive that fails is not
        // picked up again.
        m_uncompressArray.erase(m_uncompressArray.begin());
        const bool apk = name == kApkArchive;
        const std::string path =
            apk ? FileUtils::sharedFileUtils()->getPackagePath() : getResPath(name.c_str());
        m_unpack = std::make_unique<ResUnpack>(clock());
        if (!m_unpack->open(path, apk, !apk)) {
            fail(20, "QN_RES_STRING_DOWNLOADING_UNCOMPRESS_FAILED");
            return;
        }
    }
    const ResStep step = m_unpack->step(m_incremental ? kIncrementalUnpackSliceMs : kUnpackSliceMs);
    // At least 1, so that an archive without entries causes no division by zero. With 50 of 200
    // entries done the label shows 9.0 % in an incremental update and 25.0 % in a whole one.
    const int entries = std::max(m_unpack->count(), 1);
    const float share = m_incremental ? kUnpackShare : 100;
    const float percent =
        static_cast<float>(m_unpack->done()) * share / static_cast<float>(entries);
    m_percentLabel->setString(resFormat("%0.1f %%", "f", static_cast<double>(percent)));
    m_statusLabel->setString(resFormat(getResStrings("QN_RES_STRING_DOWNLOADING_PLEASE_WAIT"), "dd",
                                       m_uncompressDone + 1, m_uncompressTotal));
    showProgress(percent);
    if (step == ResStep::kPaused)
        return;
    m_unpack.reset();
    if (step == ResStep::kFailed) {
        fail(20, "QN_RES_STRING_DOWNLOADING_UNCOMPRESS_FAILED");
        return;
    }
    ++m_uncompressDone;
    m_state = 14;
}

void AppResVerify::resUncompress() {
    CollectUserData::sendUserDataCollect(0, 2);
    uncompress();
    // uncompress sets 14 only for a finished archive; after a mere pause there is nothing to
    // follow up yet.
    if (m_state != 14)
        return;
    showProgress(m_incremental ? kUnpackShare : 100);
    if (!m_logArray.empty()) {
        const std::string log = m_logArray.front();
        m_logArray.erase(m_logArray.begin());
        m_haveLog = createLogDictionary(log, m_log);
        if (!m_haveLog) {
            fail(20, "QN_RES_STRING_DOWNLOADING_UNCOMPRESS_FAILED");
            return;
        }
    } else if (!m_incremental) {
        // A whole update: each new package takes the place of the old one at once.
        for (int kind = 0; kind < kResKindCount; ++kind) {
            const std::string fresh = getResPath(resNewPackageName(kind).c_str());
            // A new package that is missing makes the rename fail too, so a whole update has to
            // deliver every kind.
            if (rename(fresh.c_str(), getResPath(resPackageName(kind).c_str()).c_str()) != 0) {
                logPrint(LOG_ERROR, kTag, "cannot replace %s", resPackageName(kind).c_str());
                fail(20, "QN_RES_STRING_DOWNLOADING_NO_SPACE");
                return;
            }
        }
        m_state = 30;
    }
}

void AppResVerify::mpqResMerge() {
    if (!m_merge) {
        m_merge = std::make_unique<ResMerge>(clock());
        m_merge->setLog(m_haveLog ? &m_log : nullptr);
    }
    // States 14 to 18 are the merge steps 0 to 4, and one worker serves them all.
    const ResStep step = m_merge->step(m_state - 14, kMergeSliceMs);
    const int total = std::max(m_merge->total(), 1);
    // Each of the five steps is worth 20 points, and dividing by 1.5625 squeezes the 100 points
    // into the 64 percent left after unpacking. In state 15 with 50 of 100 done: (10 + 20) /
    // 1.5625 + 36 = 55.2.
    const float percent = (static_cast<float>(m_merge->done()) * 20 / static_cast<float>(total) +
                           static_cast<float>(m_state - 14) * 20) /
                              1.5625f +
                          36;
    if (step == ResStep::kPaused) {
        m_percentLabel->setString(resFormat("%0.1f %%", "f", static_cast<double>(percent)));
        showProgress(percent);
        return;
    }
    if (step == ResStep::kFailed) {
        m_merge.reset();
        fail(20, "QN_RES_STRING_DOWNLOADING_NO_SPACE");
        return;
    }
    ++m_state;
    if (m_state == 19) {
        // The worker was given the address of m_log, so it goes before the log is cleared.
        m_merge.reset();
        m_log.clear();
        m_haveLog = false;
        m_percentLabel->setString(resFormat("%0.1f %%", "f", 100.0));
        showProgress(100);
    }
}

void AppResVerify::okOperation() {
    FileUtils* files = FileUtils::sharedFileUtils();
    for (int slot = 0; slot < FileUtils::kResSlotCount; ++slot) {
        const std::string name = resPackageName(kSlotKinds[slot]);
        ResDictionaryStatus status;
        std::unique_ptr<ResDictionary> dictionary = createResDictionary(name, true, &status);
        // Only a damaged package stops the start. Where there is simply no dictionary, the slot is
        // left unregistered and the loop goes on.
        if (status == ResDictionaryStatus::kDamaged) {
            fail(20, "QN_RES_STRING_DOWNLOADING_UNCOMPRESS_FAILED");
            return;
        }
        if (dictionary)
            files->setResInfo(dictionary->offsets, getResPath(name.c_str()), slot);
        logPrint(LOG_DEBUG, kTag, "%s", kSlotLogs[slot]);
    }
    logPrint(LOG_DEBUG, kTag, "okOperation5\n");
    CollectUserData::sendUserDataCollect(0, 3);
    m_finished = true;
    resVerifyDone();
}

// Updates, touches and the back key are switched off before the main script runs, so the loading
// scene no longer reacts once the scripts have control. The scene's textures leave the cache only
// afterwards.
void AppResVerify::resVerifyDone() {
    CollectUserData::sendUserDataCollect(0, 4);
    unscheduleUpdate();
    setTouchEnabled(false);
    setKeypadEnabled(false);
    if (ScriptEngine* engine = ScriptEngineManager::sharedManager()->getScriptEngine())
        engine->executeScriptFile("lua/QnMain");
    TextureCache* cache = TextureCache::sharedTextureCache();
    for (const std::string& image : sceneImages())
        cache->removeTextureForKey(FileUtils::sharedFileUtils()->fullPathForFilename(image));
    releaseSpinnerFrames();
}
