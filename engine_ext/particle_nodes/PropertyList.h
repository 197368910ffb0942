#pragma once
// The top-level dictionary of a property list whose values are strings, as particle
// descriptions are written. Numbers and booleans of the dictionary read as their text;
// nested dictionaries and arrays are not read.
#include <map>
#include <string>

namespace stage {

using StringDictionary = std::map<std::string, std::string>;

// False (logged) when the text is not a well-formed property list with a dictionary.
// Safe on several threads at once: each call has its own parser.
bool readPropertyList(const char* data, size_t length, StringDictionary& out);

} // namespace stage
