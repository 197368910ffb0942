/*
 * Checks the decoder that turns message bytes into Lua tables under a description of classes and
 * their fields. Most tests decode a hand-built body natively, then compare the table's text and
 * the number of bytes consumed. Others feed shortened and random bodies to check that reading
 * stays within the block, use a custom class table, or go through the registered script functions.
 */
#include "LuaTestState.h"

#include "lua_normal/LuaProtocol.h"
#include "lua_normal/QnProtocolDecoder.h"

#include <gtest/gtest.h>
#include <random>

namespace {
using Bytes = std::vector<unsigned char>;

// consumed is the read position after decoding, which may be less than the size of body.
struct DecodeCase {
    int cls;
    Bytes body;
    const char* expected;
    size_t consumed;
};

class QnProtocolDecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        lua_register(lua.get(), "QnProtocolParse", QnLuaProtocolParse);
        lua_register(lua.get(), "QnProtocolBuffCharset", QnLuaProtocolBuffCharset);
    }
    // The table decoded by class cls and the read position after it.
    std::string decode(int cls, const Bytes& body, size_t* consumed = nullptr) {
        // The call leaves the decoded table on the stack; it is popped after dumping so that
        // repeated calls do not pile up.
        size_t position = QnProtocolParseByClassTable(lua.get(), cls, body.data(), body.size());
        if (consumed)
            *consumed = position;
        std::string text = LuaTestState::dump(lua.get(), -1);
        lua_pop(lua.get(), 1);
        return text;
    }
    LuaTestState lua;
};

// The role fields shared by classes 11 to 17: id 4, cid 2, rid 4, x 2, y 2, type 1,
// name (string), level 2, v 2, vip 1, eff 2.
Bytes roleFields(const std::string& name) {
    Bytes b = {0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x03, 0x00,
               0x00, 0x00, 0x04, 0x00, 0x05, 0x00, 0x06, static_cast<unsigned char>(name.size()),
               0x00};
    b.insert(b.end(), name.begin(), name.end());
    Bytes tail = {0x07, 0x00, 0x08, 0x00, 0x09, 0x0A, 0x00};
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Keys appear in dump's sorted order, not in the order of the bytes.
const char* const kRole = "{cid=2,eff=10,id=1,level=7,name=\"ab\",rid=3,type=6,v=8,vip=9,x=4,y=5}";

TEST_F(QnProtocolDecoderTest, DecodesTheDescribedClasses) {
    // id 7, a two-byte count of 2, then two records of a four-byte id and a one-byte type: 4 + 2 +
    // 5 + 5 = 16 bytes.
    const Bytes elist = {0x07, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00,
                         0x00, 0x00, 0x03, 0x02, 0x00, 0x00, 0x00, 0x04};
    const DecodeCase cases[] = {
        {13, {0x05, 0x09}, "{hp=5,mp=9}", 2},
        {19, {0x0A, 0x00, 0x00, 0x00, 0x02}, "{id=10,type=2}", 5},
        {18, elist, "{elist={{id=1,type=3},{id=2,type=4}},id=7}", 16},
        // Bytes past the class are not consumed.
        {13, {0x05, 0x09, 0x00}, "{hp=5,mp=9}", 2},
        // FF FF as a 2-byte field and as a 2-byte integer-array element; etime is signed.
        {32, {0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF}, "{id=1,model=65535}", 6},
        {21,
         {0x01, 0x00, 0x00, 0x00, 0x02, 0x03, 0x00, 0x00, 0x00, 0x04, 0x00,
          0x00, 0x00, 0x02, 0x00, 0xFF, 0xFF, 0x05, 0x00, 0xFE, 0xFF, 0xFF,
          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x06, 0x00, 0x00, 0x00},
         "{etime=-2,id=1,path={65535,5},sx=3,sy=4,type=2,v=6}",
         31},
        {25,
         {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "{buffId=4294967295,number=0,sumTime=0,surplusTime=0}",
         16},
        // Empty record arrays and strings of length 0 (absent, not "").
        {33,
         {0x01, 0, 0, 0, 0x02, 0, 0, 0, 0x03, 0, 0, 0, 0x04, 0, 0, 0, 0x00, 0x00},
         "{fromId=2,fromType=3,hurtBodys={},id=1,skillId=4}",
         18},
        {17, roleFields(""), "{cid=2,eff=10,id=1,level=7,rid=3,type=6,v=8,vip=9,x=4,y=5}", 24},
        // A string holding a zero byte ends there; its length still counts.
        {12, roleFields(std::string("ab\0c", 4)), kRole, 28},
        // Flag 0 leaves the nested record absent and takes one byte; flag 1 decodes it.
        {16, concat(roleFields("ab"), {0x00}), kRole, 27},
        {16, concat(roleFields("ab"), {0x01, 0x64, 0x32}),
         "{cid=2,eff=10,id=1,level=7,name=\"ab\",rid=3,type=6,v=8,vi={hp=100,mp=50},vip=9,x=4,"
         "y=5}",
         29},
    };
    for (const DecodeCase& c : cases) {
        size_t consumed;
        EXPECT_EQ(decode(c.cls, c.body, &consumed), c.expected) << "class " << c.cls;
        EXPECT_EQ(consumed, c.consumed) << "class " << c.cls;
    }
}

TEST_F(QnProtocolDecoderTest, ClassesWithoutFieldsConsumeNothing) {
    // Non-empty bodies show that these classes leave available bytes alone.
    for (int cls = 0; cls <= 8; ++cls) {
        size_t consumed;
        EXPECT_EQ(decode(cls, {0x01, 0x02, 0x03}, &consumed), "{}") << cls;
        EXPECT_EQ(consumed, 0u) << cls;
    }
}

TEST_F(QnProtocolDecoderTest, ShortBlockLeavesTheRemainingFieldsUnset) {
    const Bytes elist = {0x07, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00,
                         0x00, 0x00, 0x03, 0x02, 0x00, 0x00, 0x00, 0x04};
    // A field is set just when its bytes are complete: at length 3 id is missing, and at 5 the
    // count is half there, so elist is absent. At 6 the count is known and the first record starts
    // empty, but decoding stops before a second one is added.
    const struct {
        size_t length;
        const char* expected;
    } cases[] = {
        {0, "{}"},
        {3, "{}"},
        {4, "{id=7}"},
        {5, "{id=7}"},
        {6, "{elist={{}},id=7}"},
        {10, "{elist={{id=1}},id=7}"},
        {11, "{elist={{id=1,type=3},{}},id=7}"},
        {15, "{elist={{id=1,type=3},{id=2}},id=7}"},
        {16, "{elist={{id=1,type=3},{id=2,type=4}},id=7}"},
    };
    for (const auto& c : cases) {
        Bytes prefix(elist.begin(), elist.begin() + static_cast<long>(c.length));
        size_t consumed;
        EXPECT_EQ(decode(18, prefix, &consumed), c.expected) << c.length;
        // An upper bound rather than an exact position, since a cut may fall in the middle of a
        // field.
        EXPECT_LE(consumed, c.length);
    }
    // A string longer than the block, and an optional record cut after its flag.
    const Bytes role = roleFields("abc");
    // 18 bytes hold the 15 leading ones, the length 3 and one letter of the name. The name does
    // not fit, so it and the fields behind it stay unset.
    EXPECT_EQ(decode(17, Bytes(role.begin(), role.begin() + 18)),
              "{cid=2,id=1,rid=3,type=6,x=4,y=5}");
    EXPECT_EQ(decode(13, {0x05}), "{hp=5}");
    // The flag is 1 and one byte follows, so the nested record exists with hp but without mp.
    EXPECT_EQ(decode(23, {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 1, 9}),
              "{eid=2,id=1,rid=3,type=4,vi={hp=9}}");
}

TEST_F(QnProtocolDecoderTest, RandomBodiesStayInsideTheirBlock) {
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        Bytes body(random() % 80);
        for (unsigned char& b : body)
            b = static_cast<unsigned char>(random() % 4 == 0 ? 0xFF : random());
        int cls = static_cast<int>(random() % kQnProtocolClassCount);
        size_t consumed;
        decode(cls, body, &consumed);
        ASSERT_LE(consumed, body.size());
    }
}

TEST_F(QnProtocolDecoderTest, DecodesEveryKindOfADescription) {
    // Kinds that no message class uses: doubles, scalar arrays and nothing-fields.
    QnProtocolClassTable classes{};
    classes[9][1] = {"d", 0, 8, -1, -1};
    classes[9][2] = {"f", 0, 4, -1, -1};
    // This field takes no bytes and leaves no key in the result.
    classes[9][3] = {"skip", 8, -1, -1, -1};
    classes[9][4] = {"ds", 6, 8, 0, -1};
    classes[9][5] = {"is", 6, 2, 1, -1};
    // Its count of 3 is read, but the elements take no bytes and the array stays empty.
    classes[9][6] = {"none", 6, 4, 7, -1};
    classes[9][7] = {"u", 1, 2, -1, -1};
    // d takes 8 bytes and f the next 4. f's bytes 0x7FC00000 land in the low half of a double
    // whose high half is zero, hence the tiny expected number. The last two bytes, 0xBBAA, are u,
    // 48042.
    const Bytes body = {0, 0, 0, 0, 0, 0,    0xF8, 0x3F, 0,    0,    0xC0, 0x7F, 1, 0, 0,    0,
                        0, 0, 0, 0, 0, 0x40, 2,    0,    0xFF, 0xFF, 3,    0,    3, 0, 0xAA, 0xBB};
    QnProtocolDecoder decoder(classes);
    size_t consumed = decoder.decode(lua.get(), 9, body.data(), body.size());
    EXPECT_EQ(LuaTestState::dump(lua.get(), -1),
              "{d=1.5,ds={2},f=1.058925633968e-314,is={65535,3},none={},u=48042}");
    // The sizes add up to 8 + 4 + 0 + 10 + 6 + 2 + 2 = 32, so a field that read too much or too
    // little would show here.
    EXPECT_EQ(consumed, body.size());
}

TEST_F(QnProtocolDecoderTest, ScriptFunctions) {
    // Blocks become full user data, whose size Lua knows, which gives the functions a bound for
    // reading.
    lua.setBlock("elist", {0x07, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03});
    lua.setBlock("text", {'h', 'i', 0, 'x'});
    lua.setBlock("unterminated", {'o', 'k'});
    lua.setBlock("empty", {});
    // An expected "" means that no value was returned at all, which is how QnProtocolParse answers
    // an unusable class or argument; QnProtocolBuffCharset returns nil instead. Text ends at a
    // zero byte or at the end of the block, whichever comes first.
    const struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"QnProtocolParse(18, elist)", "{elist={{id=1,type=3}},id=7}"},
        {"QnProtocolParse(-1, elist)", ""},
        {"QnProtocolParse(18, 'string')", ""},
        {"QnProtocolParse(18)", ""},
        {"QnProtocolParse(34, elist)", ""},
        {"QnProtocolParse(-2, elist)", ""},
        {"QnProtocolParse(11, empty)", "{}"},
        {"QnProtocolBuffCharset(text)", "\"hi\""},
        {"QnProtocolBuffCharset(unterminated)", "\"ok\""},
        {"QnProtocolBuffCharset(empty)", "\"\""},
        {"QnProtocolBuffCharset('text')", "nil"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lua.eval(c.expression), c.expected) << c.expression;
    // Without a length, a light user datum cannot be read within bounds.
    lua_pushlightuserdata(lua.get(), lua.get());
    lua_setglobal(lua.get(), "light");
    EXPECT_EQ(lua.eval("QnProtocolParse(13, light)"), "");
    EXPECT_EQ(lua.eval("QnProtocolBuffCharset(light)"), "nil");
}
} // namespace
