#pragma once
// The value syntaxes of particle description files. Every value is text; an absent key
// reads as empty. A reader answers false for a value that lacks its delimiters, which
// the loader logs and treats as empty.
#include <array>
#include <string>
#include <vector>

namespace stage {
namespace particle_values {

// Decimal text as strtod reads it; empty gives 0.
float number(const std::string& text);
// Decimal text, limited to the int range; empty gives 0.
int integer(const std::string& text);
// Empty, "0" and "false" are false; anything else is true.
bool boolean(const std::string& text);

// "[(c1,...,key);(c1,...,key);]": the outer characters are dropped, each keyframe ends
// with ";" (text after the last is not read) and starts with one skipped character.
// Each keyframe holds `count` numbers: the components, then the key.
bool framedList(const std::string& text, size_t count, std::vector<std::vector<float>>& keyframes);

// "(x,y,w,h,key);(x,y,w,h,key)": every part is read; the last needs no ";".
bool rectangleList(const std::string& text, std::vector<std::array<float, 5>>& keyframes);

// One leading character, then `count` numbers separated by ","; the last one ends at the
// first character that cannot belong to it (")" or the end). Empty gives zeros.
bool tuple(const std::string& text, size_t count, float* values);

// "{x=0.5,y=0.5}": the names before the "=" signs are not read. Empty gives zeros.
bool keyedPair(const std::string& text, float& first, float& second);

} // namespace particle_values
} // namespace stage
