// The client with --window: on an X server of the test's own (Xvfb) it draws into a
// window that shows the frames it captures, also after a context re-creation; the mouse
// and keys reach the game as the same scripted input would; the close button ends it.
// Without a display it says so once and draws headless.
#include "AppTestSupport.h"
#include "QnMainLayer.h"
#include "stage/io/Image.h"

#include <array>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// Last: Xlib's macros (None, Bool) would break the test framework's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr std::array<int, 3> kLayerColor = {200, 60, 30};
// Bounds on waiting for the X server, so that a broken one fails the test instead of
// hanging it.
constexpr int kServerStartMillis = 20000;
constexpr int kServerStopMillis = 5000;

// A colour layer over the whole view that records its touches; onKey records keys, and
// an edit label being edited records its events with its text.
const char* const kMainModule = R"(
local director = Director:sharedDirector()
local win = director:getWinSize()
local scene = Scene:create()
local layer = LayerColor:create(Color4B(200, 60, 30, 255), win.width, win.height)
scene:addChild(layer)
touches, keys = {}, {}
layer:registerScriptTouchHandler(function(event, x, y)
    touches[#touches + 1] = string.format("%d:%d,%d", event, x, y)
    return true
end, false, 0, true)
layer:setTouchEnabled(true)
function onKey(event) keys[#keys + 1] = event end
edits = {}
field = QnEditLabel:create('', '', 12)
scene:addChild(field)
field:registerScriptHandler(function(event)
    edits[#edits + 1] = event .. ':' .. field:getString()
end)
field:attachWithIME()
director:replaceScene(scene)
)";

std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        std::string candidate = dir + "/" + name;
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::string();
}

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An Xvfb of its own on a display number it picks itself (-displayfd), ended with this
// object (or with the test process, should that die first).
class VirtualDisplay {
public:
    ~VirtualDisplay() { stop(); }

    bool start(std::string& error) {
        std::string program = findProgram("Xvfb");
        if (program.empty()) {
            error = "Xvfb is not installed: this test needs the xvfb package "
                    "(scripts/install-deps.sh installs it)";
            return false;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            error = "pipe failed";
            return false;
        }
        const std::string fd = std::to_string(fds[1]);
        const std::string log = m_logDir.path() + "/xvfb.log";
        m_pid = fork();
        if (m_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(fds[0]);
            int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            execl(program.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                  "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes its display number and a newline once it takes clients.
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        while (m_pid > 0 && number.find('\n') == std::string::npos) {
            char buf[16];
            ssize_t n = 0;
            if (poll(&ready, 1, kServerStartMillis) <= 0 ||
                (n = read(fds[0], buf, sizeof buf)) <= 0)
                break;
            number.append(buf, static_cast<size_t>(n));
        }
        close(fds[0]);
        if (m_pid < 0 || number.find('\n') == std::string::npos) {
            stop();
            error = "Xvfb did not start; its output: " + readAll(log);
            return false;
        }
        m_name = ":" + number.substr(0, number.find('\n'));
        return true;
    }

    const std::string& name() const { return m_name; }

private:
    void stop() {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        for (int waited = 0; waited < kServerStopMillis; waited += 10) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                return;
            }
            usleep(10000);
        }
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    TempDir m_logDir;
    pid_t m_pid = -1;
    std::string m_name;
};

std::array<int, 3> capturedPixel(const std::string& file, int x, int y) {
    stage::Image image;
    if (!image.initWithImageFile(file) || image.getWidth() != kWidth ||
        image.getHeight() != kHeight) {
        ADD_FAILURE() << "no frame of " << kWidth << "x" << kHeight << " in " << file;
        return {};
    }
    const unsigned char* p =
        image.getData() + (static_cast<size_t>(y) * kWidth + x) * image.bytesPerPixel();
    return {p[0], p[1], p[2]};
}

int channel(unsigned long pixel, unsigned long mask) {
    return mask ? static_cast<int>((pixel & mask) >> __builtin_ctzl(mask)) : 0;
}

// The mouse, keys and the window manager's close message, as another client of the
// X server sends them.
class XClient {
public:
    XClient() = default;
    ~XClient() {
        if (m_display)
            XCloseDisplay(m_display);
    }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool open(const std::string& name) { return (m_display = XOpenDisplay(name.c_str())); }
    void setTarget(Window window) { m_target = window; }

    void button(int type, unsigned int button, int x, int y) {
        XEvent event{};
        place(event.xbutton, type, x, y);
        event.xbutton.button = button;
        send(event, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask);
    }
    void motion(int x, int y) {
        XEvent event{};
        place(event.xmotion, MotionNotify, x, y);
        event.xmotion.state = Button1Mask;
        send(event, Button1MotionMask);
    }
    void key(KeySym key, unsigned int state = 0) {
        XEvent event{};
        place(event.xkey, KeyPress, 0, 0);
        event.xkey.keycode = XKeysymToKeycode(m_display, key);
        event.xkey.state = state;
        send(event, KeyPressMask);
    }
    void close() {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = m_target;
        event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        send(event, NoEventMask); // goes to the window's creator
    }
    // What the server shows at a point of the window.
    std::array<int, 3> pixel(int x, int y) const {
        XImage* image = XGetImage(m_display, m_target, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) {
            ADD_FAILURE() << "XGetImage failed";
            return {};
        }
        unsigned long value = XGetPixel(image, 0, 0);
        std::array<int, 3> rgb = {channel(value, image->red_mask),
                                  channel(value, image->green_mask),
                                  channel(value, image->blue_mask)};
        XDestroyImage(image);
        return rgb;
    }

private:
    // The fields that button, motion and key events share.
    template <typename Event> void place(Event& event, int type, int x, int y) const {
        event.type = type;
        event.window = m_target;
        event.root = DefaultRootWindow(m_display);
        event.x = x;
        event.y = y;
        event.same_screen = True;
    }
    void send(XEvent& event, long mask) {
        XSendEvent(m_display, m_target, False, mask, &event);
        // Once the server answered, the events are on their way to the client.
        XSync(m_display, False);
    }

    Display* m_display = nullptr;
    Window m_target = 0;
};

class WindowClient : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_server.start(error)) << error;
        setenv("DISPLAY", m_server.name().c_str(), 1);
        ASSERT_TRUE(m_client.open(m_server.name())) << "cannot connect to " << m_server.name();
        m_app.writeFile("assets/lua/QnMain.lua", kMainModule);
        m_app.options().window = true;
        m_app.options().width = kWidth;
        m_app.options().height = kHeight;
    }
    // Starts the client and runs it until the main module's scene is up.
    void startScene() {
        ASSERT_TRUE(m_app.start());
        stage::X11Window* window = m_app.host().getSurface().window();
        ASSERT_NE(window, nullptr) << "the client drew headless";
        m_client.setTarget(window->window());
        m_app.runUntil(4.0);
        ASSERT_EQ(AppRun::scriptGlobal("touches"), "table") << "the main module did not run";
        QnMainLayer::sharedLayer()->registerScriptHandler(AppRun::scriptHandler("onKey"));
    }
    // The touches, keys and edits the game received, and forgets them (the field's text too).
    static std::string takeInput() {
        EXPECT_TRUE(AppRun::runScript("seen = table.concat(touches, ' ') .. ' | ' .. "
                                      "table.concat(keys, ',') .. ' | ' .. "
                                      "table.concat(edits, ',') touches, keys, edits = {}, {}, {} "
                                      "field:setString('')"));
        return AppRun::scriptGlobal("seen");
    }
    // What the window shows, once the server has drawn every frame the client sent.
    std::array<int, 3> windowPixel(int x, int y) {
        XSync(m_app.host().getSurface().window()->display(), False);
        return m_client.pixel(x, y);
    }

    // Destroyed in reverse: the client's window goes while its X server still runs.
    VirtualDisplay m_server;
    XClient m_client;
    TempDir m_frames;
    AppRun m_app;
};

} // namespace

TEST_F(WindowClient, ShowsWhatItCapturesAcrossAContextRecreation) {
    m_app.options().captureDir = m_frames.path();
    m_app.options().captureEvery = 10;
    m_app.options().recreateContextAt = {110};
    startScene();

    for (long frame : {100L, 120L}) {
        m_app.runFrames(frame + 1 - m_app.host().getFrame());
        ASSERT_EQ(m_app.host().getFrame(), frame + 1);
        SCOPED_TRACE("frame " + std::to_string(frame));
        for (auto [x, y] : {std::pair{kWidth / 2, kHeight / 2}, std::pair{3, kHeight - 3}}) {
            EXPECT_EQ(capturedPixel(m_app.host().captureFile(frame), x, y), kLayerColor);
            EXPECT_EQ(windowPixel(x, y), kLayerColor);
        }
    }
}

TEST_F(WindowClient, MouseAndKeysArriveAsScriptedInputAndCloseEndsIt) {
    TempDir inputDir;
    const std::string input = inputDir.path() + "/input.txt";
    std::ofstream(input) << "90 touch down 100 50\n90 touch move 120 60\n90 touch up 130 199\n"
                            "90 key back\n90 key menu\n90 key back\n90 key menu\n"
                            "90 text a\n90 key backspace\n90 text B\n90 key return\n";
    m_app.options().inputFile = input;
    startScene();
    m_app.runFrames(91 - m_app.host().getFrame());
    const std::string scripted = takeInput();
    ASSERT_NE(scripted, " |  | ") << "the scripted input did not arrive";
    EXPECT_NE(scripted.find(" | 2:a,3:,2:B,4:B"), std::string::npos) << scripted;

    m_client.button(ButtonPress, Button3, 10, 10); // only the left button is a finger
    m_client.motion(90, 40);                       // no finger down yet
    m_client.button(ButtonPress, Button1, 100, 50);
    m_client.motion(120, 60);
    m_client.button(ButtonRelease, Button1, 130, 250); // released below the window's edge
    m_client.motion(140, 70);                          // the finger is up again
    m_client.key(XK_Shift_L);                          // types nothing
    for (KeySym key : {XK_Escape, XK_F1, XK_Escape, XK_F1, XK_a, XK_BackSpace})
        m_client.key(key);
    m_client.key(XK_b, ShiftMask);
    m_client.key(XK_c, ControlMask); // types nothing either
    m_client.key(XK_Return);
    m_app.runFrames(1);
    EXPECT_EQ(takeInput(), scripted);

    m_client.close();
    EXPECT_FALSE(m_app.host().runFrame()) << "the close button did not end the client";
}

namespace {

struct NoDisplayCase {
    const char* name;
    const char* display; // null: unset
};
void PrintTo(const NoDisplayCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowClientWithoutDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

} // namespace

TEST_P(WindowClientWithoutDisplay, WarnsOnceAndDrawsHeadless) {
    if (GetParam().display)
        setenv("DISPLAY", GetParam().display, 1);
    else
        unsetenv("DISPLAY");
    TempDir frames;
    LogRecorder log;
    AppRun app;
    app.writeFile("assets/lua/QnMain.lua", kMainModule);
    app.options().window = true;
    app.options().width = kWidth;
    app.options().height = kHeight;
    app.options().captureDir = frames.path();
    app.options().captureEvery = 100;
    ASSERT_TRUE(app.start());
    EXPECT_EQ(app.host().getSurface().window(), nullptr);
    app.runFrames(101);
    EXPECT_EQ(log.count("drawing headless"), 1u);
    EXPECT_EQ(capturedPixel(app.host().captureFile(100), kWidth / 2, kHeight / 2), kLayerColor);
}

INSTANTIATE_TEST_SUITE_P(App, WindowClientWithoutDisplay,
                         ::testing::Values(NoDisplayCase{"Unset", nullptr},
                                           NoDisplayCase{"Unreachable", ":65001"}),
                         [](const auto& info) { return std::string(info.param.name); });
