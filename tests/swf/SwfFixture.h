#pragma once
// Animations built from descriptions with the cspx builder and parsed by a real player
// (without a texture, so bitmaps map onto a 1 × 1 atlas). Log lines are collected.
#include "swf_support/SWFPlayer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace swftest {

class SwfTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The bytes of a description; fails the test when the description is bad.
    std::vector<uint8_t> build(const std::string& description);
    // A player parsed from bytes, null when loading fails (the player is released with
    // the fixture).
    stage::SWFPlayer* load(const std::vector<uint8_t>& bytes);
    stage::SWFPlayer* loadDescription(const std::string& description) {
        return load(build(description));
    }
    bool logged(const std::string& part) const;

    std::vector<std::string> m_log;

private:
    std::vector<stage::SWFPlayer*> m_players;
};

// Little-endian patches of built files.
void putU16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value);
void putU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);

} // namespace swftest
