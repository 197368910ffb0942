#pragma once
// Checks a parsed animation before anything plays it: every referenced definition
// exists, no definition contains itself, the item tree stays of a sane size, and every
// timeline finds a child where a tag expects one. A file that passes can be played
// without a broken invariant.
namespace stage {

class SWFPlayer;

// Null when the animation is sound, else the cause.
const char* checkSWFEntries(SWFPlayer& player);

} // namespace stage
