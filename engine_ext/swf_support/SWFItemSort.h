#pragma once
// A container's children by depth: (item, depth) pairs sorted by descending depth.
// Traversals run from the last pair to the first, so lower depths come first.
#include "stage/base/Ref.h"

#include <cstddef>
#include <vector>

namespace stage {

class SWFFrameItem;

class SWFItemSort : public Ref {
public:
    struct Pair {
        SWFFrameItem* item;
        int depth;
    };

    ~SWFItemSort() override;

    // The first position whose depth is <= depth.
    size_t searchIndex(int depth) const;
    SWFFrameItem* objectForKey(int depth) const;
    // Stores item at depth, retaining it and releasing the item it replaces.
    void setObject(SWFFrameItem* item, int depth);
    void removeObjectForKey(int depth);
    // The pair at index, null past the end.
    const Pair* getItem(size_t index) const;
    size_t count() const { return m_pairs.size(); }

private:
    std::vector<Pair> m_pairs;
};

} // namespace stage
