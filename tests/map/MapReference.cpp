#include "MapReference.h"

#include "stage/io/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>

void expectMapReference(const std::vector<uint8_t>& rgba, int width, int height,
                        const std::string& name) {
    const std::string path = std::string(QN_SOURCE_DIR "/tests/map/reference/") + name;
    if (std::getenv("QN_WRITE_MAP_REFERENCES")) {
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
    for (size_t i = 0; i < rgba.size(); ++i)
        differing += std::abs(int(rgba[i]) - int(reference.getData()[i])) > 8;
    EXPECT_EQ(differing, 0) << name;
}
