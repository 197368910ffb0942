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
