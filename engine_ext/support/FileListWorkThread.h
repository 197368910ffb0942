#pragma once
// A loading job over a list of files: step i loads file i.
#include "support/WorkThread.h"

#include <string>
#include <vector>

namespace stage {

class FileListWorkThread : public WorkThread {
public:
    // Appends path; the job's total follows the list.
    void addFile(const std::string& path);
    void step(int index) override;
    void cleanup() override;

protected:
    virtual void loadFile(const std::string& path) = 0;

private:
    std::vector<std::string> m_files;
};

} // namespace stage
