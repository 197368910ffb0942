#pragma once
// Every native function a script can reach, called with argument lists drawn from a
// fixed set of sample values of every kind. The targets are the global functions and
// the functions added to the standard tables, and every function of every class table
// (methods, metamethods and field accessors) that the standard libraries do not
// provide. The samples: nil, booleans, awkward numbers and strings, tables, functions,
// a coroutine, plain and light user data, a released engine object, every class table,
// one object of every class that can be made without arguments, and objects in
// relations to each other (a node tree, running actions, a batch node and sprites).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct lua_State;

class BindingWalk {
public:
    // Collects the targets of the state and makes the samples (kept in the registry).
    explicit BindingWalk(lua_State* L);
    ~BindingWalk();
    BindingWalk(const BindingWalk&) = delete;
    BindingWalk& operator=(const BindingWalk&) = delete;

    size_t targetCount() const { return m_targets.size(); }
    size_t sampleCount() const { return m_sampleNames.size(); }
    const std::string& targetName(size_t target) const { return m_targets[target].name; }
    const std::string& sampleName(size_t sample) const { return m_sampleNames[sample]; }
    // The sample of the target's own class (an object of it, else the class table).
    size_t ownSample(size_t target) const { return m_targets[target].own; }

    // Calls the target with the samples as arguments in a protected call; the stack is
    // left as it was. False when the call raised a script error.
    bool call(size_t target, const std::vector<size_t>& samples);
    // Every target once with each sample alone and once with each sample after the
    // target's own sample. Returns the calls made.
    size_t walkAll();
    // A call decoded from fuzz input: target and argument samples picked by bytes.
    void callFromBytes(const uint8_t* data, size_t size);

private:
    struct Target {
        std::string name;
        int ref;
        size_t own;
    };
    void collectTargets();
    void makeSamples();
    void makeRelatedSamples();
    // Makes the related samples anew (calls change them).
    void renewRelatedSamples();
    void addSample(const std::string& name);

    lua_State* m_L;
    int m_samplesRef = 0;
    int m_relatedBuilder = -2; // LUA_NOREF
    size_t m_firstRelated = 0;
    std::vector<std::string> m_sampleNames;
    std::vector<Target> m_targets;
};
