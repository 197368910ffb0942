/*
 * Walks the parsed definitions and the main timeline and returns the first cause that makes them
 * unplayable. Each timeline is replayed against a set of occupied depths, and each definition's
 * item count is summed recursively through the ids it refers to. The recursion shares a table of
 * states and counts, which both detects cycles and spares repeated work.
 */
#include "swf_support/SWFEntryCheck.h"

#include "swf_support/SWFDefineEntries.h"
#include "swf_support/SWFPlayer.h"
#include "swf_support/SWFTagEntries.h"

#include <algorithm>
#include <bitset>
#include <map>

namespace stage {

namespace {

// More items than this in one playing copy is no animation but a hostile file.
constexpr double kMaxItems = 1 << 20;

class EntryCheck {
public:
    explicit EntryCheck(SWFPlayer& player) : m_player(player) {}

    const char* run() {
        for (const auto& define : m_player.getDefines())
            if (!checkDefine(define.second))
                return m_cause;
        SWFSpriteEntry* header = m_player.getHeader();
        if (header && (!checkTimeline(*header) || itemsOfTimeline(*header) < 0))
            return m_cause;
        return nullptr;
    }

private:
    enum State { Visiting, Done };

    // Keeps the first cause and returns false. Callers that return a count use the comma operator
    // to record the cause and then return -1.
    bool fail(const char* cause) {
        if (!m_cause)
            m_cause = cause;
        return false;
    }

    // Items one copy of the definition makes at most (a bound), or -1 on failure.
    double itemsOf(int id) {
        SWFDefineEntry* define = m_player.getHashDefine(id);
        if (!define)
            return fail("not defined!"), -1;
        auto state = m_state.find(id);
        if (state != m_state.end()) {
            // Meeting an id that is still being counted means the path has come back to it;
            // without this test the recursion would not end.
            if (state->second == Visiting)
                return fail("definition contains itself!"), -1;
            // Reusing the count matters when definitions share parts, as nested sharing could
            // otherwise multiply the work at each level.
            return m_items[id];
        }
        m_state[id] = Visiting;
        double items = 1;
        if (dynamic_cast<SWFBitmapEntry*>(define)) {
            // One container plus its quad. A shape of three bitmaps thus counts 1 + 3 * 2 = 7, and
            // a sprite that places that shape twice counts 1 + 7 + 7 = 15.
            items = 2;
        } else if (auto* shape = dynamic_cast<SWFShapeEntry*>(define)) {
            for (const BitmapClip& clip : shape->getClips()) {
                const double clipItems = itemsOf(clip.bitmapID);
                if (clipItems < 0)
                    return -1;
                // The limit is tested after the whole shape is summed; up to 65535 clips of 2^20
                // items each exceed a 32-bit int but are exact in a double.
                items += clipItems;
            }
        } else if (auto* sprite = dynamic_cast<SWFSpriteEntry*>(define)) {
            const double spriteItems = itemsOfTimeline(*sprite);
            if (spriteItems < 0)
                return -1;
            items += spriteItems;
        }
        if (items > kMaxItems)
            return fail("too many items!"), -1;
        m_state[id] = Done;
        m_items[id] = items;
        return items;
    }

    double itemsOfTimeline(const SWFSpriteEntry& sprite) {
        double items = 0;
        for (SWFTagEntry* tag : sprite.getTags()) {
            auto* place = dynamic_cast<SWFPlaceEntry*>(tag);
            // A place tag without a character only changes an existing child and adds no item.
            if (!place || !place->hasCharacter())
                continue;
            const double placed = itemsOf(place->getCharacterID());
            if (placed < 0)
                return -1;
            // Each placement counts, even if a remove tag frees the depth between two of them, so
            // the sum is an upper bound.
            items += placed;
            if (items > kMaxItems)
                return fail("too many items!"), -1;
        }
        return items;
    }

    bool checkDefine(SWFDefineEntry* define) {
        if (auto* sprite = dynamic_cast<SWFSpriteEntry*>(define))
            if (!checkTimeline(*sprite))
                return false;
        return itemsOf(define->getDefineID()) >= 0;
    }

    // One pass from an empty container. A later loop starts from the children the pass
    // ends with, so a child present here at a tag is present there too.
    bool checkTimeline(const SWFSpriteEntry& sprite) {
        // One bit for each 16-bit depth, set while a child occupies it.
        std::bitset<0x10000> present;
        for (SWFTagEntry* tag : sprite.getTags()) {
            if (auto* place = dynamic_cast<SWFPlaceEntry*>(tag)) {
                if (place->hasCharacter())
                    present.set(place->getDepth());
                else if (!present.test(place->getDepth()))
                    return fail("child none!");
            } else if (auto* remove = dynamic_cast<SWFRemoveEntry*>(tag)) {
                if (!present.test(remove->getDepth()))
                    return fail("child invalid!");
                // A later tag that expects a child here fails unless a new character is placed
                // first.
                present.reset(remove->getDepth());
            }
        }
        return true;
    }

    SWFPlayer& m_player;
    std::map<int, State> m_state;
    std::map<int, double> m_items;
    const char* m_cause = nullptr;
};

} // namespace

const char* checkSWFEntries(SWFPlayer& player) {
    return EntryCheck(player).run();
}

} // namespace stage
