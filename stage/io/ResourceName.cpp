#include "stage/io/ResourceName.h"

namespace stage {

std::string foldResourceName(const std::string& name) {
    std::string folded(name);
    for (char& c : folded)
        c = static_cast<char>(static_cast<unsigned char>(c) | 0x20);
    return folded;
}

} // namespace stage
