#include "BindingWalk.h"

#include "lua_normal/LuaBuffer.h"
#include "stage/base/AutoreleasePool.h"

#include <algorithm>
#include <lua.hpp>
#include <set>

namespace {

using FunctionSet = std::set<lua_CFunction>;

// The C functions of a table's raw fields.
void addTableFunctions(lua_State* L, int table, FunctionSet& functions) {
    lua_pushnil(L);
    while (lua_next(L, table)) {
        if (lua_tocfunction(L, -1))
            functions.insert(lua_tocfunction(L, -1));
        lua_pop(L, 1);
    }
}

// The C functions that the standard libraries put in the globals and their tables: not
// ours to walk.
FunctionSet standardFunctions() {
    FunctionSet functions;
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    addTableFunctions(L, LUA_GLOBALSINDEX, functions);
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX)) {
        if (lua_istable(L, -1))
            addTableFunctions(L, lua_gettop(L), functions);
        lua_pop(L, 1);
    }
    lua_close(L);
    return functions;
}

// Samples made by script code: name -> value. Objects of every class come from the
// class's argument-free factories; engine objects are retained so that the autorelease
// pool does not take them (a call may still release them: then they are dead samples).
const char* const kScriptSamples = R"(
local samples, order = {}, {}
local function add(name, value) if samples[name] == nil then samples[name] = value; order[#order + 1] = name end end
add('false', false) add('true', true)
add('0', 0) add('-1', -1) add('2^53', 2^53) add('nan', 0/0) add('inf', 1/0) add('-2^31', -2^31)
add('0.5', 0.5) add('3', 3) add('1e9', 1e9)
add('empty string', '') add('long string', string.rep('a', 70000))
add('invalid utf-8', '\255\254\192\128\228') add('module name', 'lua/none') add('type name', 'Node')
add('empty table', {}) add('table', {1, 2, 3, x = 'y', [0] = 'z'}) add('nested table', {{1}, {2, {3}}})
add('function', function() end) add('failing function', function() error('failing') end)
add('coroutine', coroutine.create(function() end))
local classes = {}
for name, value in pairs(_G) do
  if type(value) == 'table' and name ~= '_G' and name ~= 'package' then classes[#classes + 1] = name end
end
table.sort(classes)
for _, name in ipairs(classes) do
  local class = _G[name]
  local factories = {}
  for key, f in pairs(class) do
    if type(key) == 'string' and type(f) == 'function' and (key == 'new' or key:find('^create') or key:find('^shared')) then
      factories[#factories + 1] = key
    end
  end
  table.sort(factories)
  for _, key in ipairs(factories) do
    local ok, object = pcall(class[key], class)
    if ok and type(object) == 'userdata' then
      if type(object.retain) == 'function' then pcall(object.retain, object) end
      add('object of ' .. name, object)
      break
    end
  end
  add('class ' .. name, class)
end
return samples, order
)";

// Samples in relations to each other, made anew before the calls that use them (the
// calls change them): a tree of nodes, actions that are running or held by a sequence,
// an action that never ends, an animation for any node, a batch node with a sprite of
// its texture and a sprite of another. The function sets them with set(name, value),
// in the same order every time.
const char* const kRelatedSamples = R"(
local one, other = LabelTTF:create('one', '', 12):getTexture(), LabelTTF:create('other', '', 12):getTexture()
one:retain() other:retain()
return function(set)
  local root, middle, leaf = Node:create(), Node:create(), Node:create()
  root:addChild(middle) middle:addChild(leaf)
  set('tree root', root) set('tree middle', middle) set('tree leaf', leaf)
  local holder, running = Node:create(), MoveBy:create(1, Point:new(1, 1))
  holder:runAction(running)
  set('action holder', holder) set('running action', running)
  local first, second = DelayTime:create(0), FadeTo:create(0, 7)
  set('sequence', Sequence:createWithTwoActions(first, second)) set('action in a sequence', first)
  set('endless action', RepeatForever:create(MoveBy:create(0, Point:new(0, 0))))
  set('animate', Animate:create(Animation:create()))
  local batch, batched = SpriteBatchNode:createWithTexture(one), Sprite:createWithTexture(one)
  batch:addChild(batched)
  set('batch node', batch) set('batched sprite', batched)
  set('sprite of another texture', Sprite:createWithTexture(other)) set('another texture', other)
end
)";

} // namespace

BindingWalk::BindingWalk(lua_State* L) : m_L(L) {
    makeSamples();
    makeRelatedSamples();
    collectTargets();
}

BindingWalk::~BindingWalk() {
    // Gives back the retains the samples were made with (and any a call added).
    const char* const release = R"(
        for _, value in pairs(...) do
            if type(value) == 'userdata' then
                while pcall(function() value:release() end) do end
            end
        end
    )";
    int top = lua_gettop(m_L);
    if (luaL_loadstring(m_L, release) == 0) {
        lua_rawgeti(m_L, LUA_REGISTRYINDEX, m_samplesRef);
        lua_pcall(m_L, 1, 0, 0);
    }
    lua_settop(m_L, top);
    luaL_unref(m_L, LUA_REGISTRYINDEX, m_samplesRef);
    luaL_unref(m_L, LUA_REGISTRYINDEX, m_relatedBuilder);
    for (const Target& target : m_targets)
        luaL_unref(m_L, LUA_REGISTRYINDEX, target.ref);
}

void BindingWalk::addSample(const std::string& name) {
    // The value is on top of the stack; samples[#samples + 1] = value.
    lua_rawgeti(m_L, LUA_REGISTRYINDEX, m_samplesRef);
    lua_insert(m_L, -2);
    lua_rawseti(m_L, -2, static_cast<int>(m_sampleNames.size()) + 1);
    lua_pop(m_L, 1);
    m_sampleNames.push_back(name);
}

void BindingWalk::makeSamples() {
    lua_State* L = m_L;
    lua_newtable(L);
    m_samplesRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushnil(L);
    addSample("nil");
    if (luaL_loadstring(L, kScriptSamples) != 0 || lua_pcall(L, 0, 2, 0) != 0) {
        lua_pop(L, 1);
        return;
    }
    int samples = lua_gettop(L) - 1, order = lua_gettop(L);
    for (int i = 1; i <= static_cast<int>(lua_objlen(L, order)); ++i) {
        lua_rawgeti(L, order, i);
        std::string name = lua_tostring(L, -1);
        lua_rawget(L, samples);
        addSample(name);
    }
    lua_pop(L, 2);

    lua_pushlightuserdata(L, this);
    addSample("light user data");
    lua_newuserdata(L, 0);
    addSample("empty user data");
    *static_cast<void**>(lua_newuserdata(L, sizeof(void*))) = this;
    addSample("plain user data");
    const unsigned char bytes[8] = {1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0x7F};
    lua_pushbuffer(L, bytes, sizeof bytes);
    addSample("byte buffer");

    // An engine object the script still holds after the last reference went away.
    lua_getglobal(L, "Node");
    lua_getfield(L, -1, "create");
    lua_insert(L, -2);
    if (lua_pcall(L, 1, 1, 0) == 0)
        addSample("released object");
    else
        lua_pop(L, 1);
    stage::PoolManager::sharedPoolManager()->drain();
}

namespace {

// The builder's set(name, value): stores value as the next related sample. Up-values:
// the samples table and the index of the next one.
int setRelatedSample(lua_State* L) {
    int next = static_cast<int>(lua_tointeger(L, lua_upvalueindex(2)));
    lua_pushvalue(L, 2);
    lua_rawseti(L, lua_upvalueindex(1), next);
    lua_pushinteger(L, next + 1);
    lua_replace(L, lua_upvalueindex(2));
    return 0;
}

// Fills the related samples from sample first + 1 on (names: records their names).
void buildRelatedSamples(lua_State* L, int builder, int samples, size_t first,
                         std::vector<std::string>* names) {
    int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, builder);
    lua_rawgeti(L, LUA_REGISTRYINDEX, samples);
    lua_pushinteger(L, static_cast<lua_Integer>(first) + 1);
    lua_pushcclosure(L, setRelatedSample, 2);
    if (names) {
        // The first build also records the names, through a Lua wrapper of set.
        const char* const recorder = "local set, names = ... return function(name, value) "
                                     "names[#names + 1] = name set(name, value) end";
        luaL_loadstring(L, recorder);
        lua_insert(L, -2);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_insert(L, top + 1);
        lua_call(L, 2, 1);
    }
    if (lua_pcall(L, 1, 0, 0) == 0 && names) {
        for (int i = 1; i <= static_cast<int>(lua_objlen(L, top + 1)); ++i) {
            lua_rawgeti(L, top + 1, i);
            names->push_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
    }
    lua_settop(L, top);
}

} // namespace

void BindingWalk::makeRelatedSamples() {
    if (luaL_loadstring(m_L, kRelatedSamples) != 0 || lua_pcall(m_L, 0, 1, 0) != 0) {
        lua_pop(m_L, 1);
        return;
    }
    m_relatedBuilder = luaL_ref(m_L, LUA_REGISTRYINDEX);
    m_firstRelated = m_sampleNames.size();
    std::vector<std::string> names;
    buildRelatedSamples(m_L, m_relatedBuilder, m_samplesRef, m_firstRelated, &names);
    m_sampleNames.insert(m_sampleNames.end(), names.begin(), names.end());
}

void BindingWalk::renewRelatedSamples() {
    if (m_relatedBuilder && m_firstRelated < m_sampleNames.size())
        buildRelatedSamples(m_L, m_relatedBuilder, m_samplesRef, m_firstRelated, nullptr);
}

void BindingWalk::collectTargets() {
    lua_State* L = m_L;
    FunctionSet standard = standardFunctions();
    std::vector<std::string> tables;
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX)) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1))
            tables.push_back(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    std::sort(tables.begin(), tables.end());

    auto addFunctions = [&](int table, const std::string& prefix, size_t own) {
        std::vector<std::pair<std::string, int>> found;
        lua_pushnil(L);
        while (lua_next(L, table)) {
            lua_CFunction f = lua_tocfunction(L, -1);
            if (f && lua_type(L, -2) == LUA_TSTRING && !standard.count(f)) {
                std::string name = prefix + lua_tostring(L, -2);
                lua_pushvalue(L, -1);
                found.emplace_back(name, luaL_ref(L, LUA_REGISTRYINDEX));
            }
            lua_pop(L, 1);
        }
        std::sort(found.begin(), found.end());
        for (auto& f : found)
            m_targets.push_back({f.first, f.second, own});
    };

    addFunctions(LUA_GLOBALSINDEX, "", 0);
    for (const std::string& table : tables) {
        if (table == "_G" || table == "package")
            continue;
        size_t own = 0;
        for (const std::string prefix : {"object of ", "class "}) {
            auto it = std::find(m_sampleNames.begin(), m_sampleNames.end(), prefix + table);
            if (!own && it != m_sampleNames.end())
                own = static_cast<size_t>(it - m_sampleNames.begin());
        }
        lua_getglobal(L, table.c_str());
        int index = lua_gettop(L);
        addFunctions(index, table + ".", own);
        // The binding's field accessors.
        for (const char* accessors : {".get", ".set"}) {
            lua_pushstring(L, accessors);
            lua_rawget(L, index);
            if (lua_istable(L, -1))
                addFunctions(lua_gettop(L), table + "[" + accessors + "].", own);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
}

bool BindingWalk::call(size_t target, const std::vector<size_t>& samples) {
    lua_State* L = m_L;
    int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_targets[target].ref);
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_samplesRef);
    int table = lua_gettop(L);
    for (size_t sample : samples)
        lua_rawgeti(L, table, static_cast<int>(sample) + 1);
    lua_remove(L, table);
    bool ok = lua_pcall(L, static_cast<int>(samples.size()), LUA_MULTRET, 0) == 0;
    lua_settop(L, top);
    return ok;
}

size_t BindingWalk::walkAll() {
    size_t calls = 0;
    for (size_t target = 0; target < targetCount(); ++target) {
        size_t own = ownSample(target);
        for (size_t sample = 0; sample < sampleCount(); ++sample) {
            call(target, {sample});
            call(target, {own, sample});
            calls += 2;
        }
        // The related samples with each other, alone and after the own sample: nodes
        // added to themselves, their ancestors or a second parent, actions started twice.
        for (size_t first = m_firstRelated; first < sampleCount(); ++first) {
            renewRelatedSamples();
            for (size_t second = m_firstRelated; second < sampleCount(); ++second) {
                call(target, {first, second});
                call(target, {own, first, second});
                calls += 2;
            }
        }
        // What the calls made goes now and then, so released objects meet later calls.
        if (target % 16 == 15) {
            stage::PoolManager::sharedPoolManager()->drain();
            lua_gc(m_L, LUA_GCCOLLECT, 0);
        }
    }
    return calls;
}

void BindingWalk::callFromBytes(const uint8_t* data, size_t size) {
    if (size < 2 || m_targets.empty())
        return;
    size_t target = (static_cast<size_t>(data[0]) << 8 | data[1]) % targetCount();
    std::vector<size_t> samples;
    for (size_t i = 2; i < size && samples.size() < 8; ++i)
        samples.push_back(data[i] == 0xFF ? ownSample(target) : data[i] % sampleCount());
    renewRelatedSamples();
    call(target, samples);
}
