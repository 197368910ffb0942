/*
 * Turns a text description into bytes and the bytes into a player, which the fixture owns until
 * the test ends. While a test runs, the log sink gathers messages for logged to search.
 */
#include "SwfFixture.h"

#include "CspxBuilder.h"
#include "stage/base/AutoreleasePool.h"
#include "stage/platform/Log.h"

namespace swftest {

void SwfTest::SetUp() {
    stage::setLogSink(
        [this](int, const std::string&, const std::string& message) { m_log.push_back(message); });
}

void SwfTest::TearDown() {
    // Autoreleased objects go first, while the players they were made from still exist.
    stage::PoolManager::sharedPoolManager()->drain();
    for (stage::SWFPlayer* player : m_players)
        player->release();
    // The sink captures this fixture, so it must be gone before the fixture is.
    stage::setLogSink(nullptr);
}

std::vector<uint8_t> SwfTest::build(const std::string& description) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(cspx::buildCspx(description, bytes, error)) << error;
    return bytes;
}

stage::SWFPlayer* SwfTest::load(const std::vector<uint8_t>& bytes) {
    stage::SWFPlayer* player = new stage::SWFPlayer();
    std::string texture;
    if (!player->buildEntrys(bytes.data(), bytes.size(), texture)) {
        player->release();
        return nullptr;
    }
    // The reference from new passes to the list, and TearDown gives it up.
    m_players.push_back(player);
    return player;
}

bool SwfTest::logged(const std::string& part) const {
    for (const std::string& line : m_log)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

void putU16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
    bytes.at(offset) = value & 0xFF;
    bytes.at(offset + 1) = value >> 8;
}

void putU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    // The low half goes first: 0x12345678 becomes 78 56 34 12.
    putU16(bytes, offset, value & 0xFFFF);
    putU16(bytes, offset + 2, value >> 16);
}

} // namespace swftest
