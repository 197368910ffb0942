#include "lua_normal/QnCurrentFile.h"

#include <vector>

namespace {
// Touched only by script code, under the script lock.
std::vector<std::string>& fileStack() {
    static std::vector<std::string> stack;
    return stack;
}
} // namespace

const char* QnCurrentFileTop() {
    return fileStack().empty() ? nullptr : fileStack().back().c_str();
}

QnCurrentFileScope::QnCurrentFileScope(const std::string& file) {
    fileStack().push_back(file);
}

QnCurrentFileScope::~QnCurrentFileScope() {
    fileStack().pop_back();
}
