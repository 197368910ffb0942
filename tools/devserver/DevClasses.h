#pragma once
// The game's message classes as the server knows them: for each class number, its
// fields in wire order. Kept in the server's own notation, apart from the client's
// compiled description, so that the two are checked against each other.
#include <string>
#include <vector>

namespace devserver {

struct FieldDesc {
    std::string name;
    int kind = 0;    // 0 double, 1-4 unsigned integer, 5 integer array, 6 record array,
                     // 7 string, 8 nothing, 9 and above an optional record of that class
    int width = 0;   // scalar byte width (kinds 0 to 4), element width (kind 5)
    int element = 0; // record class of a kind-6 array
};

constexpr int kClassCount = 34;

// The fields of class number cls (0 to 33); classes 0 to 8 have none.
const std::vector<FieldDesc>& classFields(int cls);

} // namespace devserver
