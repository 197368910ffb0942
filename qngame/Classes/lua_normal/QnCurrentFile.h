#pragma once
// The names of the script files being loaded by "require", innermost on top. Classes
// declared while a file loads are recorded under the top name.
#include <string>

// The innermost file, or null between top-level loads.
const char* QnCurrentFileTop();

// Pushes a file name for the lifetime of the scope. The pop also happens when a
// script error unwinds through the loader.
class QnCurrentFileScope {
public:
    explicit QnCurrentFileScope(const std::string& file);
    ~QnCurrentFileScope();

    QnCurrentFileScope(const QnCurrentFileScope&) = delete;
    QnCurrentFileScope& operator=(const QnCurrentFileScope&) = delete;
};
