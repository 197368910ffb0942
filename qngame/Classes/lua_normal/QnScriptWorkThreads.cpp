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

// The job of the datum at index 1; a datum whose job was let go is a script error.
template <typename Job> Job* checkJob(lua_State* L, const char* className) {
    Job* job = *static_cast<Job**>(qnCheckClassDatum(L, 1, className));
    if (!job)
        luaL_error(L, "argument #1 is a %s that was already collected", className);
    return job;
}

// Lets the datum's job go once, however often the collector (or a script calling the
// method by hand) runs it.
template <const char* const* className> int releaseJob(lua_State* L) {
    auto** job = static_cast<stage::WorkThread**>(qnCheckClassDatum(L, 1, *className));
    if (*job)
        (*job)->release();
    *job = nullptr;
    return 0;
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

int qn_lua_animate_gc(lua_State* L) {
    return releaseJob<&kAnimateClass>(L);
}

int qn_lua_require_gc(lua_State* L) {
    return releaseJob<&kRequireClass>(L);
}
