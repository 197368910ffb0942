/*
 * Turns command-line arguments into a HostOptions. parseHostOptions looks each argument up among
 * the switches, then among the flags that take a value, whose setters check the text and write
 * straight into the caller's options. The number parsers touch their output only when the whole
 * text is accepted. The first bad argument ends the parse with a message in error, while options
 * set before it keep their new values.
 */
#include "HostOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace {

bool parseLong(const std::string& text, long minimum, long& out) {
    // Without this test an empty text would pass as 0, because strtol would leave end on the
    // terminator.
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtol reports overflow through errno but does not clear it on success, so an older error
    // would refuse a good number.
    errno = 0;
    long value = std::strtol(text.c_str(), &end, 10);
    // end must have reached the terminator, so "12a" is refused although strtol reads 12 from it.
    if (errno != 0 || *end != '\0' || value < minimum)
        return false;
    out = value;
    return true;
}

bool parseSeconds(const std::string& text, double& out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // strtod also accepts "inf" and "nan", which isfinite turns away. Zero is refused because
    // ClientHost::pace takes a dt of 0 as the wall clock.
    if (*end != '\0' || !std::isfinite(value) || value <= 0 || value > 10)
        return false;
    out = value;
    return true;
}

bool parseSize(const std::string& text, int& width, int& height) {
    // The split is at the first x: "800x480" gives 800 and 480, while "800x480x2" leaves "480x2",
    // which parseLong refuses.
    size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    long w = 0, h = 0;
    if (!parseLong(text.substr(0, x), 1, w) || !parseLong(text.substr(x + 1), 1, h))
        return false;
    // Checked while the values are still long, so the casts to int below cannot lose anything.
    if (w > 16384 || h > 16384)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

} // namespace

const char* hostUsage() {
    return "usage: qnclient [flags]\n"
           "  --assets DIR|FILE        application package: a directory holding assets/... or a "
           "zip\n"
           "  --storage DIR            external-storage root (default ./storage)\n"
           "  --size WxH               surface size (default 800x480)\n"
           "  --frames N               stop after N frames\n"
           "  --dt S                   fixed frame delta in seconds (default: wall clock)\n"
           "  --capture DIR            write frames as PNG into DIR\n"
           "  --capture-every K        with --capture, every K-th frame (default 1)\n"
           "  --input FILE             scripted touch and key events (see README.md)\n"
           "  --background-at N        enter the background before frame N\n"
           "  --foreground-at N        come back to the foreground before frame N\n"
           "  --recreate-context-at N  re-create the GL context before frame N\n"
           "  --skip-update            development mode: no resource check, lua/QnMain runs\n"
           "                           from the application package right after start-up\n"
           "  --network KIND           the network the device reports: wifi (default),\n"
           "                           mobile or none\n"
           "  --console HOST[:PORT]    connect the test console to the developer's tool\n"
           "                           there (port default 5691)\n"
           "  --window                 draw into an X11 window when a display exists\n"
           "  --help                   this text\n";
}

bool parseHostOptions(const std::vector<std::string>& args, HostOptions& options,
                      std::string& error) {
    using Setter = std::function<bool(const std::string&)>;
    // Builds a setter bound to one of the frame lists in options. Repeating the flag appends
    // another frame, in any order, as ClientHost searches the whole list.
    auto frameList = [](std::vector<long>& list) {
        return [&list](const std::string& v) {
            long n = 0;
            if (!parseLong(v, 0, n))
                return false;
            list.push_back(n);
            return true;
        };
    };
    // The setters hold references into options and live only for this call. The minimum of 1
    // matters twice: 0 frames would mean no limit in ClientHost::runAll, and a capture interval of
    // 0 would make FrameCapture::isDue divide by zero.
    const std::map<std::string, Setter> valued = {
        {"--assets",
         [&](const std::string& v) {
             options.assets = v;
             return !v.empty();
         }},
        {"--storage",
         [&](const std::string& v) {
             options.storage = v;
             return !v.empty();
         }},
        {"--size",
         [&](const std::string& v) { return parseSize(v, options.width, options.height); }},
        {"--frames", [&](const std::string& v) { return parseLong(v, 1, options.frames); }},
        {"--dt", [&](const std::string& v) { return parseSeconds(v, options.dt); }},
        {"--capture",
         [&](const std::string& v) {
             options.captureDir = v;
             return !v.empty();
         }},
        {"--capture-every",
         [&](const std::string& v) { return parseLong(v, 1, options.captureEvery); }},
        {"--input",
         [&](const std::string& v) {
             options.inputFile = v;
             return !v.empty();
         }},
        {"--network",
         [&](const std::string& v) {
             // These numbers reach HostDeviceBridge as its network type; an unlisted word leaves
             // options.network as it was.
             const std::map<std::string, int> kinds = {{"none", 0}, {"wifi", 1}, {"mobile", 2}};
             auto kind = kinds.find(v);
             if (kind == kinds.end())
                 return false;
             options.network = kind->second;
             return true;
         }},
        {"--console",
         [&](const std::string& v) {
             options.console = v;
             // A leading colon means a port without a host, as in ":5691".
             return !v.empty() && v[0] != ':';
         }},
        {"--background-at", frameList(options.backgroundAt)},
        {"--foreground-at", frameList(options.foregroundAt)},
        {"--recreate-context-at", frameList(options.recreateContextAt)},
    };
    // --help also just sets its flag and parsing goes on, so a bad argument after it still fails.
    const std::map<std::string, bool*> switches = {
        {"--skip-update", &options.skipUpdate},
        {"--window", &options.window},
        {"--help", &options.help},
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (auto s = switches.find(arg); s != switches.end()) {
            *s->second = true;
            continue;
        }
        auto v = valued.find(arg);
        if (v == valued.end()) {
            error = "unknown flag " + arg;
            return false;
        }
        if (i + 1 >= args.size()) {
            error = arg + " needs a value";
            return false;
        }
        // The value is consumed whatever it looks like: "--capture --window" captures into a
        // directory named "--window" and does not set the window switch.
        const std::string& value = args[++i];
        if (!v->second(value)) {
            error = "bad value for " + arg + ": " + value;
            return false;
        }
    }
    return true;
}
