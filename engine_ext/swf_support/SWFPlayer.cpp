/*
 * Parses an animation file into reference-counted definitions plus a main timeline, then loads the
 * texture the file names. initWithFile reads the bytes, buildEntrys wraps parseSections and clears
 * up after it, and the texture comes last because its name is known only once parsing has
 * succeeded. The string table points into the caller's buffer and is available only during the
 * parse. createFrameSequence then makes playing copies that use the shared timeline and texture.
 */
#include "swf_support/SWFPlayer.h"

#include "stage/gl/Texture2D.h"
#include "stage/gl/TextureCache.h"
#include "stage/io/FileUtils.h"
#include "stage/io/ResourceName.h"
#include "stage/platform/Log.h"
#include "swf_support/SWFDefineEntries.h"
#include "swf_support/SWFEntryCheck.h"
#include "swf_support/SWFFrameSequence.h"

#include <cstring>
#include <vector>

namespace stage {

namespace {

constexpr uint32_t kSignature = 0x78707363; // "cspx"
// The fixed fields add up to this: 4 for the signature, 3 * 2 for stage size and rate, 4 + 4 for
// texture offset and total length, 3 * 4 for the section offsets.
constexpr size_t kHeaderLength = 30;

bool sectionInside(int32_t offset, size_t length) {
    // The lower bound also rejects negative offsets, which makes the cast to size_t valid. An
    // offset equal to length passes and leaves an empty section.
    return offset >= static_cast<int32_t>(kHeaderLength) && static_cast<size_t>(offset) <= length;
}

} // namespace

SWFPlayer* SWFPlayer::createWithFile(const std::string& path) {
    return createAutoreleased<SWFPlayer>([&](SWFPlayer* p) { return p->initWithFile(path); });
}

SWFPlayer::~SWFPlayer() {
    clearEntries();
    releaseAndClear(m_pTexture);
}

void SWFPlayer::clearEntries() {
    for (auto& define : m_defines)
        define.second->release();
    m_defines.clear();
    releaseAndClear(m_pHeader);
}

void SWFPlayer::setTexture(Texture2D* texture) {
    assignRetained(m_pTexture, texture);
}

void SWFPlayer::setHeader(SWFSpriteEntry* header) {
    assignRetained(m_pHeader, header);
}

Size SWFPlayer::getTextureSize() {
    if (!m_pTexture)
        return Size(0, 0);
    return Size(m_pTexture->getPixelsWide(), m_pTexture->getPixelsHigh());
}

const char* SWFPlayer::getHashString(int offset) {
    if (!m_pStrings || offset < 0 || static_cast<size_t>(offset) >= m_uStringsLength)
        return nullptr;
    const char* string = m_pStrings + offset;
    // The search stops at the end of the table: with length 10 and offset 8 it looks at 2 bytes.
    if (!std::memchr(string, 0, m_uStringsLength - static_cast<size_t>(offset)))
        return nullptr;
    return string;
}

SWFDefineEntry* SWFPlayer::getHashDefine(int id) {
    auto it = m_defines.find(id);
    return it == m_defines.end() ? nullptr : it->second;
}

SWFFrameSequence* SWFPlayer::createFrameSequence() {
    SWFFrameSequence* sequence = SWFFrameSequence::create();
    sequence->setFrameIndex(0);
    sequence->setContentSize(Size(m_nStageWidth, m_nStageHeight));
    sequence->setTexture(m_pTexture);
    sequence->setDeployer(m_pHeader);
    sequence->updateNextFrame();
    return sequence;
}

bool SWFPlayer::buildEntrys(const uint8_t* data, size_t length, std::string& textureName) {
    // Anything from an earlier parse goes first, so a repeated call does not mix two files.
    clearEntries();
    const bool built = parseSections(data, length, textureName);
    // The table lies in data, which the caller may free after this call, so the pointer is dropped
    // on success and failure alike.
    m_pStrings = nullptr;
    m_uStringsLength = 0;
    if (!built)
        clearEntries();
    return built;
}

bool SWFPlayer::parseSections(const uint8_t* data, size_t length, std::string& textureName) {
    SWFEntryReader reader(data, length);
    const uint32_t signature = reader.read<uint32_t>();
    m_nStageWidth = reader.read<uint16_t>();
    m_nStageHeight = reader.read<uint16_t>();
    m_nFrameRate = reader.read<uint16_t>();
    const int32_t textureOffset = reader.read<int32_t>();
    const uint32_t totalLength = reader.read<uint32_t>();
    // The stored total must match exactly, so a truncated file or one with trailing bytes is
    // refused here.
    if (reader.failed() || signature != kSignature || totalLength != length)
        return false; // not an animation file: quietly, as the format asks
    const int32_t stringsOffset = reader.read<int32_t>();
    const int32_t definesOffset = reader.read<int32_t>();
    const int32_t timelineOffset = reader.read<int32_t>();
    // Definitions must not start after the timeline, or the length computed for their reader below
    // would turn into a huge size_t.
    if (reader.failed() || !sectionInside(stringsOffset, length) ||
        !sectionInside(definesOffset, length) || !sectionInside(timelineOffset, length) ||
        definesOffset > timelineOffset) {
        log("cspx: section offsets outside the file");
        return false;
    }
    m_pStrings = reinterpret_cast<const char*>(data) + stringsOffset;
    m_uStringsLength = length - static_cast<size_t>(stringsOffset);

    SWFEntryReader defines(data + definesOffset,
                           static_cast<size_t>(timelineOffset - definesOffset));
    const uint16_t count = defines.read<uint16_t>();
    for (uint16_t i = 0; i < count && !defines.failed(); ++i) {
        const uint16_t type = defines.read<uint16_t>();
        SWFDefineEntry* entry = nullptr;
        if (type == SWF_ENTRY_BITMAP)
            entry = new SWFBitmapEntry(this);
        else if (type == SWF_ENTRY_SHAPE)
            entry = new SWFShapeEntry(this);
        else if (type == SWF_ENTRY_SPRITE)
            entry = new SWFSpriteEntry(this);
        else {
            defines.fail("data break!");
            break;
        }
        if (!entry->analysisCspFormat(defines)) {
            entry->release();
            break;
        }
        auto it = m_defines.find(entry->getDefineID());
        if (it != m_defines.end())
            it->second->release(); // a later definition replaces the earlier one
        // The map takes over the reference from new, so there is no release on this path.
        m_defines[entry->getDefineID()] = entry;
    }
    if (defines.failed()) {
        log("cspx: definitions: %s", defines.failure());
        return false;
    }

    SWFEntryReader timeline(data + timelineOffset, length - static_cast<size_t>(timelineOffset));
    if (timeline.read<uint16_t>() != SWF_ENTRY_HEADER)
        timeline.fail("data break!");
    SWFSpriteEntry* header = new SWFSpriteEntry(this);
    if (!timeline.failed())
        header->analysisCspFormat(timeline);
    // setHeader retains, so the creation reference is dropped on the next line; after a failure
    // buildEntrys clears the header.
    setHeader(header);
    header->release();
    if (timeline.failed()) {
        log("cspx: timeline: %s", timeline.failure());
        return false;
    }

    const char* name = getHashString(textureOffset);
    if (!name || !isSafeResourceName(name)) {
        log("cspx: bad texture name");
        return false;
    }
    if (const char* cause = checkSWFEntries(*this)) {
        log("cspx: %s", cause);
        return false;
    }
    // Copied into the caller's string, because name points into the file data.
    textureName = name;
    return true;
}

bool SWFPlayer::initWithFile(const std::string& path) {
    FileUtils* files = FileUtils::sharedFileUtils();
    const std::string fullPath = files->fullPathForFilename(path);
    std::vector<unsigned char> data;
    if (!files->getFileData(fullPath, data) || data.empty())
        return false;
    std::string textureName;
    if (!buildEntrys(data.data(), data.size(), textureName))
        return false;
    const size_t slash = fullPath.find_last_of('/');
    // The texture is looked up beside the animation: "anim/hero.x" gives the folder "anim/", and a
    // path without a slash gives an empty one.
    const std::string folder = slash == std::string::npos ? "" : fullPath.substr(0, slash + 1);
    Texture2D* texture = TextureCache::sharedTextureCache()->addImage(folder + textureName);
    setTexture(texture);
    return texture != nullptr;
}

} // namespace stage
