#pragma once
// Preloads animation files into the player cache, ticking every 0.05 s.
#include "support/FileListWorkThread.h"

namespace stage {

class SWFPlayerWorkThread : public FileListWorkThread {
public:
    static SWFPlayerWorkThread* create();
    virtual bool init() { return true; }
    void addSWFPlayerWithFile(const std::string& path) { addFile(path); }

protected:
    void loadFile(const std::string& path) override;
};

} // namespace stage
