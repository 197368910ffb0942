#pragma once
// A storage root of its own for each test (the file utilities' writable path, with the
// resource directory in it), and small readers of what the update wrote.
#include "PackBuilder.h"
#include "stage/base/Clock.h"

#include <atomic>
#include <map>
#include <string>
#include <vector>

namespace restest {

class StorageRoot {
public:
    StorageRoot();
    ~StorageRoot();
    const std::string& path() const { return m_path; }
    // The resource directory ("<root>/qngame/") followed by name.
    std::string res(const std::string& name = std::string()) const;

private:
    std::string m_path;
};

std::string readFile(const std::string& path);
bool fileExists(const std::string& path);

// Decoded name -> data of every entry of a package, read with the package reader;
// "DAMAGED" is added as a key when the walk stops at a damaged entry.
std::map<std::string, std::string> packageContents(const std::string& path);
// The same for resources given to the builder.
std::map<std::string, std::string> contentsOf(const std::vector<packager::Resource>& resources);

// Time that moves by stepMillis at every reading, so that any budget runs out.
class TickingClock : public stage::Clock {
public:
    explicit TickingClock(int64_t stepMillis) : m_step(stepMillis * 1000) {}
    int64_t nowMicros() override { return m_now += m_step; }
    void sleepMillis(unsigned int ms) override { m_now += static_cast<int64_t>(ms) * 1000; }

private:
    std::atomic<int64_t> m_now{1000000};
    int64_t m_step;
};

} // namespace restest
