/*
 * Folds resource names into dictionary keys and checks that a name stays relative, with no ".."
 * component.
 */
#include "stage/io/ResourceName.h"

namespace stage {

std::string foldResourceName(const std::string& name) {
    std::string folded(name);
    // Sets one bit rather than lowercasing: "A" becomes "a", but "\" also becomes "|", so keys and
    // lookups must both use this function.
    for (char& c : folded)
        c = static_cast<char>(static_cast<unsigned char>(c) | 0x20);
    return folded;
}

bool isSafeResourceName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':'))
        return false;
    if (name.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        // Compares whole components, so "a/../b" fails while "a..b" passes.
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace stage
