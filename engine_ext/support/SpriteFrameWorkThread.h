#pragma once
// Preloads sprite-frame sheets into the sprite-frame cache, ticking every 0.01 s.
#include "support/FileListWorkThread.h"

namespace stage {

class SpriteFrameWorkThread : public FileListWorkThread {
public:
    static SpriteFrameWorkThread* create();
    virtual bool init();
    void addSpriteFramesWithFile(const std::string& path) { addFile(path); }

protected:
    void loadFile(const std::string& path) override;
};

} // namespace stage
