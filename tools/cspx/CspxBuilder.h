#pragma once
// A cspx file from a line-based description ('#' starts a comment):
//
//   cspx <width> <height> <frame rate> <texture name>
//   bitmap <id> <x> <y> <w> <h> <offset x> <offset y>
//   shape <id>                                  then its clips:
//   clip <bitmap id> <a> <d> <b> <c> <tx> <ty>
//   sprite <id>  |  main                        then the timeline's tags:
//   place <depth> [char <id>] [move] [matrix <a> <d> <b> <c> <tx> <ty>]
//         [color <mr> <mg> <mb> <ma> <ar> <ag> <ab> <aa>] [name <text>]
//   remove <depth>
//   show
//
// Colour values are the file's bytes (multiply 255 = unchanged, add byte / 128).
#include <cstdint>
#include <string>
#include <vector>

namespace cspx {

// The file's bytes; false with error set to "line N: cause" on a bad description.
bool buildCspx(const std::string& description, std::vector<uint8_t>& out, std::string& error);

// The description of a file; false with error set when the file does not load.
bool dumpCspx(const std::vector<uint8_t>& data, std::string& out, std::string& error);

} // namespace cspx
