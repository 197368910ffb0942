/*
 * Checks a rendered map frame against the stored picture of the given name in the source tree's
 * map reference folder.
 */
#include "MapReference.h"

#include "ReferencePicture.h"

void expectMapReference(const std::vector<uint8_t>& rgba, int width, int height,
                        const std::string& name) {
    gfxtest::expectReferencePicture(rgba, width, height,
                                    std::string(QN_SOURCE_DIR "/tests/map/reference/") + name,
                                    "QN_WRITE_MAP_REFERENCES");
}
