#pragma once
// Textures by key. addImage() keys a texture by the full path of its file;
// addImageAsync() decodes on a loader thread and delivers the texture on the GL thread
// (through the director's scheduler). After a context loss reloadAllTextures() rebuilds
// every live texture.
#include "stage/base/Ref.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace stage {

template <typename T> class SharedInstance;

class Image;
class Texture2D;

class TextureCache : public Ref {
public:
    static TextureCache* sharedTextureCache();
    // Ends the loader thread and drops the cache.
    static void purgeSharedTextureCache();

    // The texture of a file (relative or full path); loaded on first use. Null with a
    // log line when the file is missing or not an image.
    Texture2D* addImage(const std::string& path);
    // Decodes the file on the loader thread; done gets the texture (null on failure) on
    // the GL thread during a later scheduler update, or at once when it is cached.
    void addImageAsync(const std::string& path, std::function<void(Texture2D*)> done);
    // A texture from a decoded image under a key of the caller's choice (an existing
    // texture for the key is returned as it is).
    Texture2D* addUIImage(Image* image, const std::string& key);

    // Lookup and removal by key (a file path is made full first).
    Texture2D* textureForKey(const std::string& key) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Drops the textures nobody else retains.
    void removeUnusedTextures();
    unsigned int count() const { return static_cast<unsigned int>(m_textures.size()); }

    // Context loss: mark every live texture invalid / rebuild them all.
    static void invalidateAllTextures();
    static void reloadAllTextures();

    // Hands finished asynchronous loads to their callbacks (scheduled by addImageAsync).
    void addImageAsyncCallBack(float dt);
    // Requests handed to the loader and not yet delivered.
    unsigned int pendingAsyncCount() const;

private:
    friend class SharedInstance<TextureCache>;
    TextureCache();
    ~TextureCache() override;
    std::string keyForPath(const std::string& path) const;
    Texture2D* insertTexture(const std::string& key, Image* image);

    struct AsyncLoader;
    std::unique_ptr<AsyncLoader> m_loader;
    std::map<std::string, Texture2D*> m_textures;
    bool m_bScheduled = false;
};

} // namespace stage
