#pragma once
// Sprite frames by name, loaded from sheet files.
//
// Sheet file (UTF-8 text, one record a line; blank lines and lines starting with "#"
// are ignored; fields are separated by spaces or tabs):
//   texture <image path>
//       the sheet's picture, relative to the sheet file's own folder (or a path that
//       starts with "assets/" or "/"); must come before the first frame
//   frame <name> <x> <y> <w> <h> [<rotated 0|1> [<offsetX> <offsetY> [<origW> <origH>]]]
//       a frame: its rectangle in the picture's pixels (y downwards from the top, as
//       image editors show it), whether it is stored rotated 90 degrees clockwise, the
//       offset of its centre from the untrimmed picture's centre (default 0 0) and the
//       untrimmed size (default w h). Names must not contain spaces.
// A sheet with an unknown record, a malformed number or a rectangle outside the picture
// is rejected as a whole with a log line naming the line.
#include "stage/base/Ref.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace stage {

template <typename T> class SharedInstance;

class SpriteFrame;
class Texture2D;

class SpriteFrameCache : public Ref {
public:
    static SpriteFrameCache* sharedSpriteFrameCache();
    static void purgeSharedSpriteFrameCache();

    // Loads a sheet (once per file); false with a log line when it cannot be used.
    bool addSpriteFramesWithFile(const std::string& sheetFile);
    // The same with the picture given, overriding the sheet's texture record.
    bool addSpriteFramesWithFile(const std::string& sheetFile, Texture2D* texture);
    // Parses sheet text; textureDir is where a relative picture path is resolved.
    bool addSpriteFramesWithString(const std::string& sheet, const std::string& textureDir,
                                   Texture2D* texture);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // Null when no frame has the name (logged).
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& sheetFile);
    // The names of the frames a loaded sheet added, in name order.
    std::vector<std::string> spriteFrameNamesFromFile(const std::string& sheetFile) const;
    void removeSpriteFrames();
    // Drops frames that nobody else retains.
    void removeUnusedSpriteFrames();
    unsigned int count() const { return static_cast<unsigned int>(m_frames.size()); }

private:
    friend class SharedInstance<SpriteFrameCache>;
    SpriteFrameCache() = default;
    ~SpriteFrameCache() override;
    // Parses a sheet and adds its frames (all or none); added gets the new names.
    bool parseSheet(const std::string& sheet, const std::string& textureDir, Texture2D* texture,
                    const std::string& source, std::set<std::string>& added);

    std::map<std::string, SpriteFrame*> m_frames;
    // Frame names by sheet file, so that a sheet can be removed again.
    std::map<std::string, std::set<std::string>> m_sheets;
};

} // namespace stage
