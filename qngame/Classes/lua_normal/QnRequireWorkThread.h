#pragma once
// A job that loads a list of script modules through "require", a few per 0.11 s tick.
#include "support/WorkThread.h"

#include <string>
#include <vector>

struct lua_State;

class QnRequireWorkThread : public stage::WorkThread {
public:
    static QnRequireWorkThread* create(lua_State* L);

    virtual lua_State* getState() const { return m_state; }
    virtual void setState(lua_State* L) { m_state = L; }
    virtual bool init(lua_State* L);
    void cleanup() override;
    void step(int index) override;

    // Runs the job over the module names that are the keys of the table at stack index
    // table (its values are ignored); handler receives the progress.
    void doRequires(int handler, int table);

private:
    std::vector<std::string> m_items;
    lua_State* m_state = nullptr;
};
