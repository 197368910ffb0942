#pragma once
// Drawn frames against reference pictures kept in the tree. With the environment
// variable named by writeVariable set, the frame is written as the reference instead
// (to redraw the references after an intended change).
#include <cstdint>
#include <string>
#include <vector>

namespace gfxtest {

// rgba: the frame's rows, top first. Every channel must lie within a small tolerance of
// the reference's.
void expectReferencePicture(const std::vector<uint8_t>& rgba, int width, int height,
                            const std::string& path, const char* writeVariable);

} // namespace gfxtest
