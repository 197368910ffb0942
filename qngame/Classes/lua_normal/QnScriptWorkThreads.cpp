// The script classes "QnAnimateWorkThread" and "QnRequireWorkThread": user data holding
// a job, which the datum keeps alive until it is collected.
#include "lua_normal/LuaNormalUtility.h"

#include "lua_normal/QnAnimateWorkThread.h"
#include "lua_normal/QnRequireWorkThread.h"
#include "lua_normal/QnScriptObjects.h"
#include "stage/script/ScriptHandler.h"

namespace {
const char* const kAnimateClass = "QnAnimateWorkThread";
const char* const kRequireClass = "QnRequireWorkThread";

int pushJob(lua_State* L, stage::WorkThread* job, const char* className) {
    job->retain();
    *static_cast<stage::WorkThread**>(qnNewClassDatum(L, sizeof job, className)) = job;
    return 1;
}

template <typename Job> Job* checkJob(lua_State* L, const char* className) {
    return *static_cast<Job**>(qnCheckClassDatum(L, 1, className));
}

// A job starts only on a table with entries and only when it is idle; the script
// hears of any other call as an error instead of the program stopping.
void checkStartable(lua_State* L, const stage::WorkThread* job) {
    luaL_checktype(L, 2, LUA_TTABLE);
    lua_pushnil(L);
    bool empty = !lua_next(L, 2);
    if (!empty)
        lua_pop(L, 2);
    if (empty)
        luaL_error(L, "the job has nothing to do");
    if (job->isStarted())
        luaL_error(L, "the job is already started");
}

// job:run(table, function): the function becomes the job's handler.
template <typename Job, void (Job::*run)(int handler, int table)>
int startJob(lua_State* L, const char* className) {
    Job* job = checkJob<Job>(L, className);
    checkStartable(L, job);
    (job->*run)(stage::toScriptHandler(L, 3), 2);
    return 0;
}
} // namespace

int qn_lua_animate_create(lua_State* L) {
    return pushJob(L, QnAnimateWorkThread::create(L), kAnimateClass);
}

int qn_lua_animate_doAnimates(lua_State* L) {
    return startJob<QnAnimateWorkThread, &QnAnimateWorkThread::doAnimates>(L, kAnimateClass);
}

int qn_lua_require_create(lua_State* L) {
    return pushJob(L, QnRequireWorkThread::create(L), kRequireClass);
}

int qn_lua_require_doRequires(lua_State* L) {
    return startJob<QnRequireWorkThread, &QnRequireWorkThread::doRequires>(L, kRequireClass);
}

int qn_lua_work_gc(lua_State* L) {
    if (auto** job = static_cast<stage::WorkThread**>(lua_touserdata(L, 1)))
        (*job)->release();
    return 0;
}
