#pragma once
// Stored names of package entries: the Base64 encoding of the resource's path written
// with "\" separators. And the check that keeps names from outside inside the resource
// directory.
#include <string>

// Base64 of path with every "/" written as "\".
std::string encryptionPath(const std::string& path);
// Base64 decoding of a stored name with every "\" turned into "/"; false when stored is
// not Base64 (out is then empty).
bool decryptionPath(const std::string& stored, std::string& out);

// Whether a name from outside (a download, an archive entry, a log entry) may name a file
// under the resource directory: not empty, not absolute, no drive letter and no ".."
// component (with either separator).
bool isSafeResName(const std::string& name);
