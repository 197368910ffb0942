/*
 * Compares a drawn frame with a stored PNG byte by byte, or overwrites that PNG when the named
 * environment variable is set, even to an empty value.
 */
#include "ReferencePicture.h"

#include "stage/io/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace gfxtest {

void expectReferencePicture(const std::vector<uint8_t>& rgba, int width, int height,
                            const std::string& path, const char* writeVariable) {
    if (std::getenv(writeVariable)) {
        stage::Image drawn;
        ASSERT_TRUE(drawn.initWithRawData(rgba.data(), width, height, true, false));
        ASSERT_TRUE(drawn.saveToPNG(path));
        return;
    }
    stage::Image reference;
    ASSERT_TRUE(reference.initWithImageFile(path)) << path;
    ASSERT_EQ(reference.getWidth(), width);
    ASSERT_EQ(reference.getHeight(), height);
    ASSERT_EQ(reference.getDataLen(), rgba.size());
    // A small tolerance absorbs rounding differences between GL drivers.
    int differing = 0;
    // Counts channels, not pixels: a difference of 8 passes and 9 counts. The size checks above
    // keep the index inside both buffers.
    for (size_t i = 0; i < rgba.size(); ++i)
        differing += std::abs(int(rgba[i]) - int(reference.getData()[i])) > 8;
    EXPECT_EQ(differing, 0) << path;
}

} // namespace gfxtest
