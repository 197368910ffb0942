// The engine's HTTP client against a local server: methods, bodies, ranges, streamed
// chunks, failures; callbacks on the main thread.
#include "stage/network/HttpClient.h"
#include "HttpTest.h"
#include "MainThread.h"
#include "stage/network/HttpRequest.h"
#include "stage/network/HttpResponse.h"

#include <cstdlib>
#include <memory>
#include <thread>

using namespace stage;

namespace {

// Receives the callbacks of one request and checks they come on the main thread.
class Receiver : public Ref {
public:
    // Copies everything out of the response, so that a test can read the results after the
    // callback has returned. onMainThread can only go from true to false, so a single call on
    // another thread stays visible.
    void completed(HttpClient*, HttpResponse* response) {
        onMainThread = onMainThread && std::this_thread::get_id() == m_main;
        done = true;
        succeed = response->isSucceed();
        code = response->getResponseCode();
        body = *response->getResponseData();
        error = response->getErrorBuffer();
        totalLength = response->getTotalLength();
        speed = response->getSpeed();
    }
    // Appends the bytes at once, because data is only passed for this call. Code and length are
    // kept apart from those of completed, which shows that they are already known while the body
    // is still arriving.
    void chunk(HttpClient*, HttpResponse* response, const char* data, size_t size) {
        onMainThread = onMainThread && std::this_thread::get_id() == m_main;
        ++chunks;
        streamed.insert(streamed.end(), data, data + size);
        chunkCode = response->getResponseCode();
        chunkTotal = response->getTotalLength();
    }

    // The numeric results start at values that the tests do not expect, so a callback that never
    // ran cannot look like a real answer.
    bool done = false, succeed = false, onMainThread = true;
    long code = -1, chunkCode = -1;
    long long totalLength = -2, chunkTotal = -2;
    double speed = -1;
    int chunks = 0;
    std::vector<char> body, streamed;
    std::string error;

private:
    // Taken at construction, so a receiver has to be created on the main thread for the comparison
    // to mean anything.
    std::thread::id m_main = std::this_thread::get_id();
};

// Receivers are reference counted: the smart pointer gives up its one reference instead of
// deleting, so another holder of a reference keeps the object valid.
struct Released {
    void operator()(Ref* ref) const { ref->release(); }
};
using ReceiverHold = std::unique_ptr<Receiver, Released>;

// Tests fill this with braces, so the order of the fields matters: type, stream, range, data.
struct Fetch {
    HttpRequest::Type type = HttpRequest::Type::kGet;
    bool stream = false;
    std::string range;
    std::string data;
};

// Sends a request with its callbacks on a new receiver.
ReceiverHold send(const std::string& address, const Fetch& how = Fetch()) {
    ReceiverHold receiver(new Receiver());
    auto* request = new HttpRequest();
    request->setRequestType(how.type);
    request->setUrl(address.c_str());
    request->setRange(how.range);
    // The size is passed along with the pointer, so zero bytes inside the data are kept. Empty
    // data sets no body.
    if (!how.data.empty())
        request->setRequestData(how.data.data(), how.data.size());
    request->setResponseCallback(receiver.get(), httpresponse_selector(Receiver::completed));
    // Only a streamed request gets the chunk callback; otherwise the whole body is left for
    // completed.
    if (how.stream)
        request->setWriteCallback(receiver.get(), httpwrite_selector(Receiver::chunk));
    HttpClient::getInstance()->send(request);
    // Gives up the reference from new, so request must not be used after this line.
    request->release();
    return receiver;
}

// Sends and waits for the completion.
ReceiverHold fetch(const std::string& address, const Fetch& how = Fetch()) {
    ReceiverHold receiver = send(address, how);
    Receiver* r = receiver.get();
    // The lambda holds a plain pointer, which stays valid because receiver lives until the wait is
    // over.
    runFramesUntil([r] { return r->done; });
    EXPECT_TRUE(r->onMainThread);
    return receiver;
}

using HttpClientTest = HttpTest;

std::vector<char> bytesOf(const std::string& text) {
    return std::vector<char>(text.begin(), text.end());
}

TEST_F(HttpClientTest, GetsABody) {
    ReceiverHold got = fetch(url("/text"));
    EXPECT_TRUE(got->succeed);
    EXPECT_EQ(got->code, 200);
    EXPECT_EQ(got->body, bytesOf("hello from the test server"));
    // The 26 characters of the text above, spaces included.
    EXPECT_EQ(got->totalLength, 26);
    EXPECT_TRUE(got->error.empty());
}

TEST_F(HttpClientTest, GetsAnEmptyBody) {
    ReceiverHold got = fetch(url("/empty"));
    EXPECT_TRUE(got->succeed);
    EXPECT_EQ(got->code, 200);
    EXPECT_TRUE(got->body.empty());
}

TEST_F(HttpClientTest, PostsABodyWithZeroBytes) {
    // The explicit length is needed: built from the literal alone, the string would end at the
    // first zero byte and hold just "a".
    const std::string data("a\0b\0c", 5);
    ReceiverHold got = fetch(url("/echo"), {HttpRequest::Type::kPost, false, "", data});
    EXPECT_EQ(got->code, 200);
    EXPECT_EQ(got->body, bytesOf(data));
}

// succeed reports whether the transfer went through, not whether the server agreed, so a 404 with
// its body still counts as success and callers have to look at the code.
TEST_F(HttpClientTest, AnErrorStatusIsACompletedTransfer) {
    ReceiverHold got = fetch(url("/status/404"));
    EXPECT_TRUE(got->succeed);
    EXPECT_EQ(got->code, 404);
    EXPECT_EQ(got->body, bytesOf("status 404"));
}

TEST_F(HttpClientTest, ARangeFromAnOffsetGetsTheRest) {
    ReceiverHold got = fetch(url("/bytes?n=5000"), {HttpRequest::Type::kGet, false, "1000-", ""});
    EXPECT_EQ(got->code, 206);
    // The length is that of this answer, not of the whole resource: 5000 bytes less the 1000
    // skipped leaves 4000.
    EXPECT_EQ(got->totalLength, 4000);
    EXPECT_EQ(got->body, pattern(1000, 5000));
}

TEST_F(HttpClientTest, AStreamedDownloadArrivesInChunksWithCodeAndLength) {
    ReceiverHold got = fetch(url("/bytes?n=300000"), {HttpRequest::Type::kGet, true, "", ""});
    EXPECT_GT(got->chunks, 1);
    EXPECT_EQ(got->streamed, pattern(0, 300000));
    EXPECT_EQ(got->chunkCode, 200);
    EXPECT_EQ(got->chunkTotal, 300000);
    EXPECT_TRUE(got->body.empty()); // the chunks were the body
    EXPECT_EQ(got->code, 200);
    EXPECT_GT(got->speed, 0);
}

// No HTTP answer exists here, so the code is 0 and the reason is in the error text. The completion
// callback still runs, otherwise fetch would wait forever.
TEST_F(HttpClientTest, AFailedConnectionCompletesWithCodeZero) {
    ReceiverHold got = fetch(refusedUrl());
    EXPECT_FALSE(got->succeed);
    EXPECT_EQ(got->code, 0);
    EXPECT_FALSE(got->error.empty());
    EXPECT_TRUE(got->body.empty());
}

TEST_F(HttpClientTest, ManyRequestsRunTogether) {
    std::vector<ReceiverHold> receivers;
    // Uses send rather than fetch, which would wait for each request in turn. The bodies are 1000
    // to 8000 bytes long, so an answer given to the wrong receiver would show.
    for (int i = 0; i < 8; ++i)
        receivers.push_back(send(url("/bytes?n=" + std::to_string(1000 * (i + 1)))));
    runFramesUntil([&] {
        for (const ReceiverHold& receiver : receivers)
            if (!receiver->done)
                return false;
        return true;
    });
    for (size_t i = 0; i < receivers.size(); ++i)
        EXPECT_EQ(receivers[i]->body, pattern(0, 1000 * (i + 1)));
}

// A server whose certificate no authority signed.
class HttpsTest : public ::testing::Test {
protected:
    static std::string makeCertificate() {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array.
        char dir[] = "/tmp/qn_tls_XXXXXX";
        const std::string path = mkdtemp(dir);
        const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "
                                    "/CN=127.0.0.1 -keyout " +
                                    path + "/key.pem -out " + path + "/cert.pem 2>/dev/null";
        // An empty path tells the test that no certificate was made.
        return std::system(command.c_str()) == 0 ? path : "";
    }

    HttpsTest()
        : m_dir(makeCertificate()),
          server(httpServerCommand({"--tls", m_dir + "/cert.pem", m_dir + "/key.pem"})) {}
    ~HttpsTest() override {
        // The server is a member and still runs during this body, so the client goes first, then
        // the certificate files.
        HttpClient::destroyInstance();
        std::system(("rm -rf " + m_dir).c_str());
    }

    // Must be declared before server: members are initialised in this order, and the server's
    // arguments are built from this path.
    std::string m_dir;
    ChildProcess server;
};

TEST_F(HttpsTest, AnUnverifiableCertificateIsRefused) {
    ASSERT_FALSE(m_dir.empty()) << "openssl could not make a certificate";
    ASSERT_GT(server.port(), 0);
    ReceiverHold got = fetch("https://127.0.0.1:" + std::to_string(server.port()) + "/text");
    EXPECT_FALSE(got->succeed);
    // The connection is given up before any HTTP status can arrive, so the code stays 0 as for a
    // refused connection.
    EXPECT_EQ(got->code, 0);
    EXPECT_TRUE(got->body.empty());
    EXPECT_FALSE(got->error.empty());
}

} // namespace
