#pragma once
// Encodes a message body from a value by one of the message classes: little-endian
// numbers, 16-bit counts and string lengths, a flag byte before an optional record.
// Missing numbers are 0, missing strings and arrays empty, missing records absent.
#include "DevValue.h"

#include <string>

namespace devserver {

// Throws std::out_of_range for a class number outside 0 to 33.
std::string encodeBody(int cls, const Value& value);

} // namespace devserver
