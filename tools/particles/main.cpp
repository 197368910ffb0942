// qn_particles write key=value ...   writes a particle description to standard output
// qn_particles check file...          reads each description as the client reads it and
//                                     prints its main settings; exit 1 if any is refused
#include "particle_nodes/ParticleDescription.h"
#include "particle_nodes/PropertyList.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

using namespace stage;

namespace {

// Quotes are left alone because the result is placed only between tags, not in attributes. An
// ampersand is escaped even where it already begins an entity, so the text reads back exactly as
// it was given.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Output goes out as each pair is handled, so a bad pair in the middle leaves an unclosed document
// behind; only the return value 2 tells the caller. A count of 0 gives an empty dictionary.
int write(int count, char** pairs) {
    std::printf("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n");
    for (int i = 0; i < count; ++i) {
        const char* eq = std::strchr(pairs[i], '=');
        // Splitting at the first '=' lets a value contain more of them: "a=b=c" is key "a" with
        // value "b=c". An empty value is accepted, an empty key is not.
        if (!eq || eq == pairs[i]) {
            std::fprintf(stderr, "qn_particles: \"%s\" is not key=value\n", pairs[i]);
            return 2;
        }
        std::printf("  <key>%s</key><string>%s</string>\n",
                    escaped(std::string(pairs[i], static_cast<size_t>(eq - pairs[i]))).c_str(),
                    escaped(eq + 1).c_str());
    }
    std::printf("</dict>\n</plist>\n");
    return 0;
}

bool check(const char* path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    StringDictionary dict;
    ParticleDescription d;
    // The iterators read the buffer directly and leave the stream state alone, so good() is false
    // here because the open failed. An empty file that did open goes on to the parser.
    if (!in.good() && data.empty()) {
        std::printf("%s: cannot be read\n", path);
        return false;
    }
    // The order matters: the description is built from the dictionary that the first call fills.
    if (!readPropertyList(data.data(), data.size(), dict) ||
        !readParticleDescription(dict, path, d)) {
        std::printf("%s: refused\n", path);
        return false;
    }
    // The keyframe figures are the sizes of the parsed lists, and a mode other than gravity is
    // printed as radius.
    std::printf("%s: %d particles, %s mode, life %g +- %g s, %g per second, duration %g s; "
                "keyframes: colour %zu, size %zu, spin %zu, direction %zu, texture %zu; "
                "texture \"%s\"%s\n",
                path, d.totalParticles,
                d.emitterMode == kParticleModeGravity ? "gravity" : "radius", d.life, d.lifeVar,
                d.emissionRate, d.duration, d.color.getData().size(), d.size.getData().size(),
                d.spin.getData().size(), d.dir.getData().size(), d.texRect.getData().size(),
                d.texture.c_str(), d.textureImageData.empty() ? "" : " with embedded data");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "write") == 0)
        return write(argc - 2, argv + 2);
    if (argc >= 3 && std::strcmp(argv[1], "check") == 0) {
        bool ok = true;
        // check() stands left of && so that it runs for each file even after one was refused; the
        // other way round, the first refusal would silence the rest.
        for (int i = 2; i < argc; ++i)
            ok = check(argv[i]) && ok;
        return ok ? 0 : 1;
    }
    std::fprintf(stderr, "usage: qn_particles write key=value ... | check file...\n");
    return 2;
}
