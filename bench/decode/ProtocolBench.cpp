// "QnProtocolParse" of a class-9 message (a role list: 25 players of class 11 and 25
// monsters of class 14) into script tables, against cjson.decode of the same content
// written as JSON, both on the same LuaJIT state.
#include "PeerRatio.h"

#include "lua_normal/LuaProtocol.h"
#include "lua_normal/QnProtocolDesc.h"

#include <cstring>
#include <lua.hpp>
#include <random>
#include <string>

// Builds one message from the class description table and gives its two forms, a byte body and a
// JSON text, to the two parsers on a single Lua state. Fixture does this once, on first use, and
// keeps the inputs as registry references. runDecoding then checks one decoded result before it
// times a parser. Both forms carry the same values, so the ratio printed at the end compares equal
// content.
extern "C" int luaopen_cjson(lua_State* L);

namespace {

constexpr int kRoleListClass = 9;
constexpr int kPlayersAndMonsters = 25;

// Writes one message both ways, walking the class description: the body in the
// message encoding and the same values as a JSON object.
class MessageWriter {
public:
    // Fields run from index 1 to the first empty name or the end of the row. Nested classes and
    // array entries come back here through field, so both outputs grow depth first, in description
    // order.
    void record(int cls) {
        m_json += '{';
        bool first = true;
        for (int i = 1; i < kQnProtocolFieldCount; ++i) {
            const _QN_PROTOCOL_FIELD_STRUCT& f = QnProtocolDesc[cls][i];
            if (!f.name || !f.name[0])
                break;
            m_json += std::string(first ? "" : ",") + "\"" + f.name + "\":";
            first = false;
            field(f);
        }
        m_json += '}';
    }
    const std::string& body() const { return m_body; }
    const std::string& json() const { return m_json; }

private:
    void field(const _QN_PROTOCOL_FIELD_STRUCT& f) {
        if (f.kind >= kQnProtocolFirstClass) {
            // In the body a single byte 1 precedes a nested class; the JSON has no counterpart for
            // it.
            put(1, 1);
            record(f.kind);
        } else if (f.kind == kQnProtocolString) {
            std::string name = "role" + std::to_string(m_random() % 100000);
            // For "role4821" the body gets 08 00 and then the 8 characters. Names hold only
            // letters and digits, so the JSON needs no escaping.
            put(name.size(), 2);
            m_body += name;
            m_json += "\"" + name + "\"";
        } else if (f.kind == kQnProtocolArray) {
            // Arrays of other classes are written empty: 00 00 in the body, [] in the JSON.
            int count = f.cls == 11 || f.cls == 14 ? kPlayersAndMonsters : 0;
            put(static_cast<uint64_t>(count), 2);
            m_json += '[';
            for (int j = 0; j < count; ++j) {
                if (j)
                    m_json += ',';
                record(f.cls);
            }
            m_json += ']';
        } else {
            // Keeps the field's top bit clear, so that a signed reading gives the same number as
            // the JSON: width 2 allows 0 to 32767. The shift needs a width from 1 to 8.
            uint64_t value = m_random() & ((uint64_t(1) << (8 * f.width - 1)) - 1);
            put(value, f.width);
            m_json += std::to_string(value);
        }
    }
    // Appends the low bytes, lowest first: put(25, 2) adds 19 00 in hex.
    void put(uint64_t value, int width) {
        for (int i = 0; i < width; ++i)
            m_body += static_cast<char>(value >> (8 * i));
    }

    // The fixed seed gives the same message in every run.
    std::mt19937_64 m_random{5};
    std::string m_body;
    std::string m_json;
};

class Fixture {
public:
    static Fixture& shared() {
        static Fixture fixture;
        return fixture;
    }
    lua_State* L;
    int block; // registry references
    int json;
    int decode;

private:
    Fixture() : L(luaL_newstate()) {
        luaL_openlibs(L);
        MessageWriter message;
        message.record(kRoleListClass);
        void* bytes = lua_newuserdata(L, message.body().size() + 1);
        std::memcpy(bytes, message.body().c_str(), message.body().size() + 1);
        // luaL_ref pops the value and anchors it in the registry, so the collector cannot free it
        // between iterations.
        block = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_pushlstring(L, message.json().data(), message.json().size());
        json = luaL_ref(L, LUA_REGISTRYINDEX);
        luaopen_cjson(L);
        lua_getfield(L, -1, "decode");
        decode = luaL_ref(L, LUA_REGISTRYINDEX);
        // The cjson module table is still on the stack here.
        lua_settop(L, 0);
        std::printf("message: %zu bytes as a body, %zu bytes as JSON\n", message.body().size(),
                    message.json().size());
    }
};

// Both decoders must give 25 players, the check that they did the same work.
bool decodedRoles(lua_State* L) {
    bool ok = lua_istable(L, -1);
    if (ok) {
        lua_getfield(L, -1, "pi");
        ok = lua_istable(L, -1) && lua_objlen(L, -1) == kPlayersAndMonsters;
        lua_pop(L, 1);
    }
    lua_settop(L, 0);
    return ok;
}

// Decodes the message over and over; decodeOnce pushes one decoded table.
template <typename Decode> void runDecoding(benchmark::State& state, Decode decodeOnce) {
    lua_State* L = Fixture::shared().L;
    // This untimed call also creates the fixture. If the check fails, the loop below runs no
    // iterations.
    decodeOnce(L);
    if (!decodedRoles(L))
        state.SkipWithError("decoding failed");
    for (auto _ : state) {
        decodeOnce(L);
        // Without this the stack would grow by one table per iteration.
        lua_settop(L, 0);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_QnProtocolParse(benchmark::State& state) {
    runDecoding(state, [](lua_State* L) {
        lua_pushcfunction(L, QnLuaProtocolParse);
        lua_pushinteger(L, kRoleListClass);
        lua_rawgeti(L, LUA_REGISTRYINDEX, Fixture::shared().block);
        lua_call(L, 2, 1);
    });
}

void BM_CjsonDecode(benchmark::State& state) {
    runDecoding(state, [](lua_State* L) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, Fixture::shared().decode);
        lua_rawgeti(L, LUA_REGISTRYINDEX, Fixture::shared().json);
        lua_call(L, 1, 1);
    });
}

BENCHMARK(BM_QnProtocolParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CjsonDecode)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    PeerRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSpeedup("BM_QnProtocolParse", "BM_CjsonDecode");
    benchmark::Shutdown();
    return 0;
}
