/*
 * Keeps sprite frames by name and fills itself from text sheets, in which a texture record is
 * followed by frame records. A sheet is parsed into a temporary list and registered only if every
 * line read is valid, so a bad sheet adds no frames. For sheets loaded from files, the cache also
 * remembers which names each one added; this decides whether a file must be read again and which
 * frames leave with it. Removing single frames does not touch that record.
 */
#include "stage/scene/SpriteFrameCache.h"

#include "stage/base/RetainedMap.h"
#include "stage/base/SharedInstance.h"
#include "stage/gl/Texture2D.h"
#include "stage/gl/TextureCache.h"
#include "stage/io/FileUtils.h"
#include "stage/platform/Log.h"
#include "stage/scene/SpriteFrame.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace stage {
namespace {
const char* const kTag = "SpriteFrameCache";
bool parseNumber(const std::string& token, float& value) {
    if (token.empty())
        return false;
    char* end = nullptr;
    // strtof sets errno on overflow but does not clear it on success, so an old value would reject
    // a good number. The end check refuses "12px", and isfinite refuses "inf" and "nan", which
    // strtof accepts without an error.
    errno = 0;
    value = std::strtof(token.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(value);
}

std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // Keeps the slash so a file name can be appended directly: "assets/ui/a.txt" gives
    // "assets/ui/", and a bare name gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

struct ParsedFrame {
    std::string name;
    Rect rect;
    bool rotated = false;
    Point offset;
    Size originalSize;
};

// Reads the numbers of a frame record; false with a reason.
bool parseFrame(const std::vector<std::string>& tokens, ParsedFrame& frame, std::string& error) {
    const size_t n = tokens.size();
    // The count includes the record word and the name. Counts of 8 and 10 are refused because they
    // would leave half of an offset or of a size.
    if (n != 6 && n != 7 && n != 9 && n != 11) {
        error = "a frame needs a name, x, y, w, h and optionally rotated, offset, original size";
        return false;
    }
    frame.name = tokens[1];
    float v[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Numbers start at the third token. "frame hero 10 20 30 40 1 2 -3 34 44" gives the rectangle
    // (10, 20, 30, 40), rotated, offset (2, -3) and original size 34 by 44.
    for (size_t i = 2; i < n; ++i) {
        if (!parseNumber(tokens[i], v[i - 2])) {
            error = "bad number \"" + tokens[i] + "\"";
            return false;
        }
    }
    if (v[0] < 0 || v[1] < 0 || v[2] <= 0 || v[3] <= 0) {
        error = "bad rectangle";
        return false;
    }
    frame.rect = Rect(v[0], v[1], v[2], v[3]);
    if (n >= 7) {
        if (v[4] != 0 && v[4] != 1) {
            error = "rotated must be 0 or 1";
            return false;
        }
        frame.rotated = v[4] == 1;
    }
    if (n >= 9)
        frame.offset = Point(v[5], v[6]);
    // Without an original size, the frame counts as untrimmed and takes the width and height of
    // its rectangle.
    frame.originalSize = n == 11 ? Size(v[7], v[8]) : Size(v[2], v[3]);
    if (frame.originalSize.width <= 0 || frame.originalSize.height <= 0) {
        error = "bad original size";
        return false;
    }
    return true;
}
} // namespace

SpriteFrameCache* SpriteFrameCache::sharedSpriteFrameCache() {
    return SharedInstance<SpriteFrameCache>::get();
}

void SpriteFrameCache::purgeSharedSpriteFrameCache() {
    SharedInstance<SpriteFrameCache>::purge();
}

SpriteFrameCache::~SpriteFrameCache() {
    removeSpriteFrames();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetFile) {
    return addSpriteFramesWithFile(sheetFile, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetFile, Texture2D* texture) {
    FileUtils* files = FileUtils::sharedFileUtils();
    const std::string fullPath = files->fullPathForFilename(sheetFile);
    // Loaded once, unless some of its frames were removed since.
    auto sheet = m_sheets.find(fullPath);
    if (sheet != m_sheets.end()) {
        bool complete = true;
        // Names removed one by one stay listed here, so a missing one sends the sheet through
        // parsing again. When none is missing, the file is not read and the texture argument is
        // not used.
        for (const std::string& name : sheet->second)
            complete = complete && m_frames.count(name);
        if (complete)
            return true;
    }
    std::vector<unsigned char> data;
    if (!files->getFileData(fullPath, data)) {
        logPrint(LOG_ERROR, kTag, "sheet \"%s\" cannot be read", fullPath.c_str());
        return false;
    }
    std::set<std::string> added;
    const std::string text(data.begin(), data.end());
    if (!parseSheet(text, directoryOf(fullPath), texture, fullPath, added))
        return false;
    // Merges instead of replacing: after a partial removal, only the missing names come back in
    // the added set, and the others still belong to this sheet.
    m_sheets[fullPath].insert(added.begin(), added.end());
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithString(const std::string& sheet,
                                                 const std::string& textureDir,
                                                 Texture2D* texture) {
    // The added names are dropped, so frames from text belong to no sheet file and cannot be
    // removed through removeSpriteFramesFromFile.
    std::set<std::string> added;
    return parseSheet(sheet, textureDir, texture, "sheet text", added);
}

bool SpriteFrameCache::parseSheet(const std::string& sheet, const std::string& textureDir,
                                  Texture2D* texture, const std::string& source,
                                  std::set<std::string>& added) {
    std::vector<ParsedFrame> frames;
    std::istringstream lines(sheet);
    std::string line;
    int number = 0;
    std::string error;
    // The error is tested before the next line is fetched, so the number still points at the
    // failing line. Blank and comment lines count too.
    while (error.empty() && std::getline(lines, line)) {
        ++number;
        std::istringstream fields(line);
        std::vector<std::string> tokens;
        for (std::string token; fields >> token;)
            tokens.push_back(token);
        if (tokens.empty() || tokens[0][0] == '#')
            continue;
        if (tokens[0] == "texture") {
            if (tokens.size() != 2) {
                error = "a texture record names one picture";
            } else if (!frames.empty()) {
                error = "the texture must come before the frames";
            } else if (!texture) {
                const std::string& path = tokens[1];
                // Absolute paths and paths below assets/ are used unchanged; others are taken
                // relative to the given directory.
                const bool asIs = path[0] == '/' || path.rfind("assets/", 0) == 0;
                texture =
                    TextureCache::sharedTextureCache()->addImage(asIs ? path : textureDir + path);
                if (!texture)
                    error = "picture \"" + path + "\" not available";
            }
        } else if (tokens[0] == "frame") {
            ParsedFrame frame;
            if (!texture) {
                error = "a frame before any texture";
            } else if (parseFrame(tokens, frame, error)) {
                // A rotated frame occupies its height across and its width down.
                const float w = frame.rotated ? frame.rect.size.height : frame.rect.size.width;
                const float h = frame.rotated ? frame.rect.size.width : frame.rect.size.height;
                if (frame.rect.origin.x + w > texture->getPixelsWide() ||
                    frame.rect.origin.y + h > texture->getPixelsHigh())
                    error = "rectangle outside the picture";
                for (const ParsedFrame& other : frames)
                    if (other.name == frame.name)
                        error = "frame \"" + frame.name + "\" twice";
                frames.push_back(frame);
            }
        } else {
            error = "unknown record \"" + tokens[0] + "\"";
        }
    }
    if (!error.empty()) {
        logPrint(LOG_ERROR, kTag, "%s line %d: %s", source.c_str(), number, error.c_str());
        return false;
    }
    for (const ParsedFrame& f : frames) {
        // A name already known keeps its frame.
        if (m_frames.count(f.name))
            continue;
        addSpriteFrame(
            SpriteFrame::createWithTexture(texture, f.rect, f.rotated, f.offset, f.originalSize),
            f.name);
        // Names skipped above are not recorded, so removing this sheet later leaves frames that
        // came from elsewhere.
        added.insert(f.name);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame)
        retainedMapPut(m_frames, name, frame);
}

// The pointer is not retained for the caller, who must retain it to keep it beyond the frame's
// removal from the cache.
SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    if (it == m_frames.end()) {
        logPrint(LOG_ERROR, kTag, "frame \"%s\" not found", name.c_str());
        return nullptr;
    }
    return it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    retainedMapErase(m_frames, name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& sheetFile) {
    auto sheet = m_sheets.find(FileUtils::sharedFileUtils()->fullPathForFilename(sheetFile));
    if (sheet == m_sheets.end())
        return;
    // Erasing frames changes the frame map and not this list of names, so the loop stays valid;
    // the sheet entry goes last.
    for (const std::string& name : sheet->second)
        removeSpriteFrameByName(name);
    m_sheets.erase(sheet);
}

// Lists the names this file added, including any removed singly since. Names that were already
// known when it loaded are absent.
std::vector<std::string>
SpriteFrameCache::spriteFrameNamesFromFile(const std::string& sheetFile) const {
    auto sheet = m_sheets.find(FileUtils::sharedFileUtils()->fullPathForFilename(sheetFile));
    if (sheet == m_sheets.end())
        return {};
    return std::vector<std::string>(sheet->second.begin(), sheet->second.end());
}

void SpriteFrameCache::removeSpriteFrames() {
    retainedMapClear(m_frames);
    m_sheets.clear();
}

// The sheet records stay, so loading a sheet again brings back the frames dropped here.
void SpriteFrameCache::removeUnusedSpriteFrames() {
    retainedMapPurgeUnused(m_frames);
}

} // namespace stage
