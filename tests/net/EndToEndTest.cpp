// From the server's encoder to the scripts' tables: messages encoded by the development
// server's own description of the message classes, framed, scrambled, received, handed
// over and decoded by "QnProtocolParse" in "QnMessageHandle".
#include "DevServerTest.h"
#include "MainThread.h"

namespace {

class EndToEnd : public DevServerTest {
protected:
    // Both sides go through eval, so the check does not depend on how eval writes a boolean.
    bool scriptSays(const std::string& expression) {
        return net.script().eval(expression) == net.script().eval("true");
    }
};

TEST_F(EndToEnd, AFloodOfClass20ArrivesDecodedCompleteAndInOrder) {
    // The ids are expected to count up from 1, so comparing t.id with count checks order and loss
    // together: if message 5 were missing, id 6 would meet count 5, and that message would be
    // counted as bad.
    ASSERT_EQ(net.script().run("count, bad = 0, 0\n"
                               "function QnMessageHandle(header, body, msg)\n"
                               "  local t = QnProtocolParse(20, body)\n"
                               "  count = count + 1\n"
                               "  if msg ~= 201 or header:getInt(1) ~= 2020 or t.id ~= count\n"
                               "     or t.type ~= 1 or t.pi ~= nil then bad = bad + 1 end\n"
                               "end"),
              "");
    connectAndReceive();
    control("flood 30000");
    // The wait accepts more than 30000 so that surplus messages end it too; the exact count is
    // checked afterwards.
    runFramesUntil([this] { return scriptSays("count >= 30000"); });
    EXPECT_TRUE(scriptSays("count == 30000 and bad == 0")) << net.script().eval("count, bad");
}

class EndToEndScenario : public DevServerTest {
protected:
    EndToEndScenario()
        : DevServerTest({"--scenario", QN_SOURCE_DIR "/tools/devserver/scenarios/demo.txt"}) {}
};

TEST_F(EndToEndScenario, ALoginIsAnsweredWithTheRoleList) {
    // The handler is in place before the connection opens, and it keeps only the message whose
    // header value is 1002, so other traffic cannot overwrite roles.
    ASSERT_EQ(
        net.script().run("roles = nil\n"
                         "function QnMessageHandle(header, body, msg)\n"
                         "  if header:getInt(1) == 1002 then roles = QnProtocolParse(9, body) end\n"
                         "end"),
        "");
    connectAndReceive();
    net.command("2, 1001, 0, 0, 0, 0, 'player'");
    // roles starts as nil and is set only by the handler, so this wait ends with the decoded
    // answer.
    runFramesUntil(
        [this] { return net.script().eval("roles ~= nil") == net.script().eval("true"); });
    ScriptTestEngine& s = net.script();
    EXPECT_EQ(s.eval("#roles.pi, roles.pi[1].name, roles.pi[2].name, roles.pi[3].name"),
              s.eval("3, 'Aria', 'Borin', 'Cyra'"));
    EXPECT_EQ(
        s.eval("roles.pi[1].level, roles.pi[1].vi.hp, roles.pi[1].vi.mp, roles.pi[1].factionName"),
        s.eval("12, 90, 40, 'North Watch'"));
    // No "vi" record and an empty faction name: both keys absent.
    EXPECT_EQ(s.eval("roles.pi[3].vi, roles.pi[3].factionName, roles.pi[3].camp"),
              s.eval("nil, nil, 2"));
    // The length operator raises an error on nil, so zeros here mean that these lists exist and
    // are empty, unlike the absent keys above.
    EXPECT_EQ(s.eval("#roles.mi, #roles.gi, #roles.ni, #roles.ci"), s.eval("0, 0, 0, 0"));
}

} // namespace
