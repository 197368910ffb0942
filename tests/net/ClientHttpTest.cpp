// Script HTTP requests: the handler gets (status code, body text) on the main thread.
#include "QnThread/ClientHttp.h"
#include "../script/ScriptTestEngine.h"
#include "HttpTest.h"
#include "MainThread.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class ClientHttpTest : public HttpTest {
protected:
    // A handler that stores its two arguments in the global "got".
    int handler() {
        return script.handler("function(code, data) got = {code = code, data = data} end");
    }
    // Runs frames until the handler has run; its arguments as text.
    std::string result() {
        runFramesUntil([this] { return script.eval("got ~= nil") == script.eval("true"); });
        return script.eval("got.code, got.data");
    }
    std::string expected(const std::string& arguments) { return script.eval(arguments); }

    ScriptTestEngine script;
};

TEST_F(ClientHttpTest, GetCallsTheHandlerWithCodeAndText) {
    ClientHttp::doGet(url("/text").c_str(), handler());
    EXPECT_EQ(result(), expected("200, 'hello from the test server'"));
}

TEST_F(ClientHttpTest, AnEmptyBodyGivesAnEmptyString) {
    ClientHttp::doGet(url("/empty").c_str(), handler());
    EXPECT_EQ(result(), expected("200, ''"));
}

TEST_F(ClientHttpTest, PostSendsTheGivenBytes) {
    char data[] = "name=qn&level=3";
    ClientHttp::doPost(url("/echo").c_str(), handler(), data, 7);
    EXPECT_EQ(result(), expected("200, 'name=qn'"));
}

TEST_F(ClientHttpTest, AFailedConnectionGivesTheClientsCode) {
    ClientHttp::doGet(refusedUrl().c_str(), handler());
    EXPECT_EQ(result(), expected("0, ''"));
}

TEST_F(ClientHttpTest, TheHandlerIsReleasedWithTheRequest) {
    const int ref = handler();
    ClientHttp::doGet(url("/text").c_str(), ref);
    result();
    std::string kind;
    script.withState([&](lua_State* L) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        kind = lua_typename(L, lua_type(L, -1));
        lua_pop(L, 1);
    });
    EXPECT_NE(kind, "function");
}

// The generated bindings, as a script calls them.
TEST_F(ClientHttpTest, ScriptsGetPostAndAskTheLocalAddress) {
    ASSERT_EQ(
        script.run("got = {}\n"
                   "ClientHttp:doGet('" +
                   url("/text") +
                   "', function(code, data) got.get = {code, data} end)\n"
                   "ClientHttp:doPost('" +
                   url("/echo") +
                   "', function(code, data) got.post = {code, data} end, 'name=qn&level=3', 7)\n"
                   "ip = ClientHttp:getLocalIp()"),
        "");
    runFramesUntil([this] { return script.eval("got.get and got.post and true") == "true"; });
    EXPECT_EQ(script.eval("got.get[1], got.get[2]"), expected("200, 'hello from the test server'"));
    EXPECT_EQ(script.eval("got.post[1], got.post[2]"), expected("200, 'name=qn'"));
    EXPECT_EQ(script.eval("ip"), expected("'" + ClientHttp::getLocalIp() + "'"));
}

// A script's body length cannot reach outside the text it gives.
TEST_F(ClientHttpTest, AScriptPostSendsNoMoreThanItsText) {
    const std::pair<const char*, const char*> cases[] = {
        {"'abc', 2", "'ab'"}, {"'abc', 3", "'abc'"}, {"'abc', 2^53", "'abc'"},
        {"'abc', -1", "''"},  {"'abc', 0/0", "''"},  {"nil, 5", "''"},
        {"", "''"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(script.run("got = nil\nClientHttp:doPost('" + url("/echo") +
                             "', function(code, data) got = {code = code, data = data} end" +
                             (*c.first ? ", " : "") + c.first + ")"),
                  "")
            << c.first;
        EXPECT_EQ(result(), expected(std::string("200, ") + c.second)) << c.first;
    }
}

TEST_F(ClientHttpTest, AScriptCallWithABadUrlFailsCleanly) {
    // No URL is a request that fails; a URL that is no text is refused by the binding.
    ASSERT_EQ(script.run("ClientHttp:doGet(nil, function(code, data) got = {code = code, "
                         "data = data} end)"),
              "");
    EXPECT_EQ(result(), expected("0, ''"));
    EXPECT_NE(script.run("ClientHttp:doPost({}, function() end, 'x', 1)"), "");
}

TEST(ClientHttpLocalIp, IsAnIpv4AddressOfThisHost) {
    const std::string ip = ClientHttp::getLocalIp();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ASSERT_EQ(inet_pton(AF_INET, ip.c_str(), &address.sin_addr), 1) << ip;
    // Only an address of this host can be bound.
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0) << ip;
    close(fd);
}

} // namespace
