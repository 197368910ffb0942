// Particle descriptions from outside: the property list, every value syntax read by the
// description, the curves it fills evaluated over and past their keys, and embedded
// texture data.
#include "particle_nodes/EmbeddedImage.h"
#include "particle_nodes/ParticleDescription.h"
#include "particle_nodes/PropertyList.h"
#include "stage/platform/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const char* const kKeys[] = {"total_particles",
                             "texRect",
                             "texRepeat",
                             "color",
                             "color_start_var",
                             "size",
                             "size_start_var",
                             "pos",
                             "spin",
                             "emitter_mode",
                             "anchor",
                             "normal",
                             "dir",
                             "dir_var",
                             "life",
                             "emission_rate",
                             "textureImageData"};

template <typename Curve> void sweep(Curve& curve) {
    bool changed = false;
    for (float x : {-1.0f, 0.0f, 0.25f, 0.5f, 1.0f, 2.5f, 100.0f})
        curve.getYAtX(x, changed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet =
        (stage::setLogSink([](int, const std::string&, const std::string&) {}), true);
    (void)quiet;
    const char* text = reinterpret_cast<const char*>(data);
    stage::StringDictionary dict;
    if (!stage::readPropertyList(text, size, dict)) {
        // Not a property list: the same bytes, split at newlines, as the values of the keys.
        std::string rest(text, size);
        for (const char* key : kKeys) {
            const size_t end = rest.find('\n');
            dict[key] = rest.substr(0, end);
            rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
        }
    }
    stage::ParticleDescription d;
    if (stage::readParticleDescription(dict, "fuzz", d)) {
        sweep(d.color);
        sweep(d.size);
        sweep(d.spin);
        sweep(d.dir);
        sweep(d.texRect);
    }
    std::vector<unsigned char> image;
    stage::inflateEmbeddedImage(dict["textureImageData"], 1 << 20, "fuzz", image);
    return 0;
}
