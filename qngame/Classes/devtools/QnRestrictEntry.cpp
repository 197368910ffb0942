/*
 * Holds one listener of a console command and passes it the words of a command line. doNotify
 * splits the line, drops the name and takes the route fixed at creation: a member-function call
 * with a NotifyClass, or a Lua call through the script engine and notifyLua. Both routes only
 * borrow the word list on doNotify's stack, so a listener must not keep the notify object after it
 * returns.
 */
#include "devtools/QnRestrictEntry.h"

#include "stage/script/ScriptEngine.h"

extern "C" {
#include <lua.h>
}

std::string QnRestrictEntry::NotifyClass::getSeparate(int index) {
    if (!m_pWords || index < 0 || static_cast<size_t>(index) >= m_pWords->size())
        return "";
    return (*m_pWords)[static_cast<size_t>(index)];
}

QnRestrictEntry* QnRestrictEntry::createScript(int handler) {
    auto* entry = new QnRestrictEntry();
    entry->m_nKind = kScript;
    entry->m_nHandler = handler;
    entry->autorelease();
    return entry;
}

QnRestrictEntry* QnRestrictEntry::createNative(stage::Ref* target, SEL_RestrictNotify method) {
    auto* entry = new QnRestrictEntry();
    entry->m_nKind = kNative;
    entry->m_pTarget = stage::retained(target);
    entry->m_pMethod = method;
    entry->autorelease();
    return entry;
}

QnRestrictEntry::~QnRestrictEntry() {
    // Only createScript sets a handler, so a native entry skips the engine here.
    if (m_nHandler) {
        if (auto* engine = stage::ScriptEngineManager::sharedManager()->getScriptEngine())
            engine->removeLuaHandler(m_nHandler);
    }
    stage::releaseAndClear(m_pTarget);
}

std::vector<std::string> QnRestrictEntry::splitWords(const std::string& text) {
    std::vector<std::string> words;
    size_t start = 0;
    for (;;) {
        size_t space = text.find(' ', start);
        if (space == std::string::npos) {
            // The last piece is added even when empty, so the result has at least one word: ""
            // gives one empty word, "limit speed 2" gives three.
            words.push_back(text.substr(start));
            return words;
        }
        words.push_back(text.substr(start, space - start));
        start = space + 1;
    }
}

void QnRestrictEntry::doNotify(const std::string& text) {
    std::vector<std::string> words = splitWords(text);
    // Erasing begin() needs a non-empty list, which splitWords guarantees.
    words.erase(words.begin());
    if (m_nKind == kNative) {
        if (!m_pTarget || !m_pMethod)
            return;
        NotifyClass notify(&words);
        (m_pTarget->*m_pMethod)(&notify);
        return;
    }
    auto* engine = stage::ScriptEngineManager::sharedManager()->getScriptEngine();
    if (!engine || !m_nHandler)
        return;
    NotifyStruct notify{m_nHandler, &words};
    engine->executeCustomFunction(
        [](lua_State* L, void* data) { notifyLua(L, static_cast<NotifyStruct*>(data)); }, &notify);
}

void QnRestrictEntry::notifyLua(lua_State* L, NotifyStruct* notify) {
    int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, notify->handler);
    if (lua_isfunction(L, -1)) {
        for (const std::string& word : *notify->words)
            lua_pushlstring(L, word.data(), word.size());
        // A failing listener is the script's own business: its error is dropped.
        lua_pcall(L, static_cast<int>(notify->words->size()), 0, 0);
    }
    // Puts the stack back to its old height, dropping a value that was not a function or the error
    // message lua_pcall left.
    lua_settop(L, top);
}
