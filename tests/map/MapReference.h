#pragma once
// Map frames against the reference pictures in tests/map/reference/. With the
// environment variable QN_WRITE_MAP_REFERENCES set, the frame is written as the
// reference instead (to redraw them after an intended change).
#include <cstdint>
#include <string>
#include <vector>

// rgba: the frame's rows, top first.
void expectMapReference(const std::vector<uint8_t>& rgba, int width, int height,
                        const std::string& name);
