#pragma once
// A job that feeds a table of animation records to the scripts' animation manager
// ("QnAnimate".QnManagerFrames(record)), a few records per 0.07 s tick.
#include "support/WorkThread.h"

#include <vector>

struct lua_State;

class QnAnimateWorkThread : public stage::WorkThread {
public:
    static QnAnimateWorkThread* create(lua_State* L);
    // Lets go of the records of a job that was stopped instead of finished.
    ~QnAnimateWorkThread() override;

    virtual lua_State* getState() const { return m_state; }
    virtual void setState(lua_State* L) { m_state = L; }
    virtual bool init(lua_State* L);
    void cleanup() override;
    void step(int index) override;

    // Runs the job over the keys of the table at stack index table (the records stay
    // in the scripts' hands until the job ends); handler receives the progress.
    void doAnimates(int handler, int table);

private:
    static void animate(lua_State* L, void* self);
    static void dropRecords(lua_State* L, void* self);

    std::vector<int> m_items;
    lua_State* m_state = nullptr;
    int m_nStep = 0;
};
