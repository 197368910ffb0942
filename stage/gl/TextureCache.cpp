/*
 * Keeps textures in a map by key and fills it from files, either on the spot or through a loader
 * thread. Both ways make the path full, look in the map, decode, and build the texture with
 * insertTexture(), then attach a restorer that can rebuild it from the file. An asynchronous job
 * moves from requests to finished on the loader thread, and a scheduled callback takes it from
 * there. The loader never touches the map or creates a texture, so the lock covers just the two
 * queues, the counter and the quit flag.
 */
#include "stage/gl/TextureCache.h"

#include "stage/base/Assert.h"
#include "stage/base/FrameScheduler.h"
#include "stage/base/RetainedMap.h"
#include "stage/base/SharedInstance.h"
#include "stage/base/Thread.h"
#include "stage/gl/Texture2D.h"
#include "stage/io/FileUtils.h"
#include "stage/io/Image.h"
#include "stage/platform/Log.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace stage {
namespace {
const char* const kTag = "TextureCache";
// Decodes a file for a texture; null (logged) when it cannot.
Image* decodeFile(const std::string& fullPath) {
    std::vector<unsigned char> bytes;
    if (!FileUtils::sharedFileUtils()->getFileData(fullPath, bytes))
        return nullptr;
    Image* image = new Image();
    if (!image->initWithImageData(bytes.data(), bytes.size())) {
        logPrint(LOG_ERROR, kTag, "\"%s\" is not a usable image", fullPath.c_str());
        image->release();
        return nullptr;
    }
    // The reference from new passes to the caller, who must release it.
    return image;
}

// Rebuilds a texture from its file after a context loss.
Texture2D::Restorer fileRestorer(const std::string& fullPath) {
    // The path is captured by value because the restorer outlives the string it was made from.
    return [fullPath](Texture2D* texture) {
        Image* image = decodeFile(fullPath);
        const bool ok = image && texture->initWithImage(image);
        if (image)
            image->release();
        return ok;
    };
}
} // namespace

// The loader thread: decodes requested files in order and queues the images for the GL
// thread, which turns them into textures.
struct TextureCache::AsyncLoader : public Thread {
    struct Job {
        std::string key;
        std::function<void(Texture2D*)> done;
        // Stays null when decoding fails. Whoever takes the job out of finished must release it.
        Image* image = nullptr;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> requests;
    std::deque<Job> finished;
    // Counts jobs from request() to takeFinished(), so it includes the one being decoded, which
    // sits in neither queue.
    unsigned int outstanding = 0;
    bool quit = false;

    ~AsyncLoader() override {
        {
            // Setting quit under the mutex keeps the loader from missing the wake-up between
            // testing its condition and going to sleep.
            std::lock_guard<std::mutex> lock(mutex);
            quit = true;
        }
        wake.notify_all();
        join();
        // The thread has ended, so finished is read without the lock. Jobs left in requests have
        // no image yet, and no callback of an undelivered job runs.
        for (Job& job : finished)
            if (job.image)
                job.image->release();
    }

    void execute() override {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return quit || !requests.empty(); });
                // quit wins over waiting requests, so shutdown waits for one decode at most.
                if (quit)
                    return;
                job = std::move(requests.front());
                requests.pop_front();
            }
            // Decoding runs without the lock, so a slow file does not hold up request() or
            // takeFinished().
            job.image = decodeFile(job.key);
            std::lock_guard<std::mutex> lock(mutex);
            finished.push_back(std::move(job));
        }
    }

    void request(const std::string& key, std::function<void(Texture2D*)> done) {
        // The first request starts the thread; a cache that loads only synchronously never runs
        // one.
        if (!isStarted())
            start();
        {
            std::lock_guard<std::mutex> lock(mutex);
            Job job;
            job.key = key;
            job.done = std::move(done);
            requests.push_back(std::move(job));
            ++outstanding;
        }
        wake.notify_one();
    }

    std::deque<Job> takeFinished() {
        std::lock_guard<std::mutex> lock(mutex);
        std::deque<Job> jobs;
        // Taking the whole queue lets callbacks run without the mutex, which request() locks again
        // if a callback asks for another file. With three jobs outstanding and two finished, this
        // returns two and leaves the counter at 1.
        jobs.swap(finished);
        outstanding -= static_cast<unsigned int>(jobs.size());
        return jobs;
    }
};

TextureCache* TextureCache::sharedTextureCache() {
    return SharedInstance<TextureCache>::get();
}

void TextureCache::purgeSharedTextureCache() {
    SharedInstance<TextureCache>::purge();
}

TextureCache::TextureCache() : m_loader(std::make_unique<AsyncLoader>()) {}

TextureCache::~TextureCache() {
    // Without a director its scheduler, and this schedule with it, are gone already.
    if (m_bScheduled && FrameScheduler::main())
        FrameScheduler::main()->unscheduleSelector(
            schedule_selector(TextureCache::addImageAsyncCallBack), this);
    m_loader.reset();
    removeAllTextures();
}

std::string TextureCache::keyForPath(const std::string& path) const {
    return FileUtils::sharedFileUtils()->fullPathForFilename(path);
}

Texture2D* TextureCache::insertTexture(const std::string& key, Image* image) {
    Texture2D* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        logPrint(LOG_ERROR, kTag, "no texture for \"%s\"", key.c_str());
        texture->release();
        return nullptr;
    }
    // The map takes over the reference from new, so callers get a pointer they must retain if it
    // has to survive removal from the cache. An entry already under this key would be overwritten
    // without a release, so callers look the key up first.
    m_textures[key] = texture;
    return texture;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) {
        logPrint(LOG_ERROR, kTag, "addImage without a path");
        return nullptr;
    }
    const std::string key = keyForPath(path);
    auto it = m_textures.find(key);
    if (it != m_textures.end())
        return it->second;
    Image* image = decodeFile(key);
    if (!image)
        return nullptr;
    Texture2D* texture = insertTexture(key, image);
    image->release();
    if (texture)
        texture->setRestorer(fileRestorer(key));
    return texture;
}

void TextureCache::addImageAsync(const std::string& path, std::function<void(Texture2D*)> done) {
    const std::string key = keyForPath(path);
    auto it = m_textures.find(key);
    if (it != m_textures.end()) {
        if (done)
            done(it->second);
        return;
    }
    // Requests in flight are not compared: two calls for one file before delivery decode it twice,
    // and both callbacks get the texture made for the first.
    m_loader->request(key, std::move(done));
    if (!m_bScheduled) {
        STAGE_ASSERT(FrameScheduler::main(), "asynchronous loads need a running director");
        FrameScheduler::main()->scheduleSelector(
            schedule_selector(TextureCache::addImageAsyncCallBack), this, 0, false);
        m_bScheduled = true;
    }
}

void TextureCache::addImageAsyncCallBack(float) {
    // Keep the cache alive even if a callback purges it.
    retain();
    for (AsyncLoader::Job& job : m_loader->takeFinished()) {
        Texture2D* texture = nullptr;
        auto it = m_textures.find(job.key);
        if (it != m_textures.end()) {
            // Loaded meanwhile (synchronously or by an earlier request for the same file).
            texture = it->second;
        } else if (job.image) {
            texture = insertTexture(job.key, job.image);
            if (texture)
                texture->setRestorer(fileRestorer(job.key));
        }
        // The job's image is released whether it became a texture or the map already had one.
        if (job.image)
            job.image->release();
        if (job.done)
            job.done(texture);
    }
    // Checked after the callbacks, so a request made by one of them keeps the schedule running.
    if (m_bScheduled && pendingAsyncCount() == 0) {
        FrameScheduler::main()->unscheduleSelector(
            schedule_selector(TextureCache::addImageAsyncCallBack), this);
        m_bScheduled = false;
    }
    release();
}

unsigned int TextureCache::pendingAsyncCount() const {
    std::lock_guard<std::mutex> lock(m_loader->mutex);
    return m_loader->outstanding;
}

Texture2D* TextureCache::addUIImage(Image* image, const std::string& key) {
    if (!image || key.empty()) {
        logPrint(LOG_ERROR, kTag, "addUIImage needs an image and a key");
        return nullptr;
    }
    auto it = m_textures.find(key);
    if (it != m_textures.end())
        return it->second;
    Texture2D* texture = insertTexture(key, image);
    if (!texture)
        return nullptr;
    // The picture has no file to come back from: keep it for a context loss.
    image->retain();
    // Adopts the reference retained above. Copies of the restorer share it, and the last one
    // destroyed releases the image.
    std::shared_ptr<Image> kept(image, [](Image* i) { i->release(); });
    texture->setRestorer([kept](Texture2D* t) { return t->initWithImage(kept.get()); });
    return texture;
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
    auto it = m_textures.find(key);
    // The key is tried as given first, because addUIImage() stores names unchanged while files are
    // stored under their full path.
    if (it == m_textures.end())
        it = m_textures.find(keyForPath(key));
    return it == m_textures.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture)
        return;
    retainedMapEraseIf(m_textures, [texture](const Texture2D* t) { return t == texture; });
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = m_textures.find(key);
    if (it == m_textures.end())
        it = m_textures.find(keyForPath(key));
    if (it != m_textures.end())
        retainedMapEraseAt(m_textures, it);
}

void TextureCache::removeAllTextures() {
    retainedMapClear(m_textures);
}

void TextureCache::removeUnusedTextures() {
    retainedMapPurgeUnused(m_textures);
}

void TextureCache::invalidateAllTextures() {
    Texture2D::invalidateAllTextures();
}

void TextureCache::reloadAllTextures() {
    Texture2D::restoreAllTextures();
}

} // namespace stage
