#pragma once
// Texture images embedded in a particle description: Base64 text of a gzip stream.
#include <cstddef>
#include <string>
#include <vector>

namespace stage {

// Standard Base64; whitespace is skipped. False when the text is not Base64.
bool decodeBase64(const std::string& text, std::vector<unsigned char>& out);

// The image bytes of embedded data. False (logged under `name`) when the text is not
// Base64, is not a gzip stream, or inflates to more than maxBytes.
bool inflateEmbeddedImage(const std::string& text, size_t maxBytes, const std::string& name,
                          std::vector<unsigned char>& out);

} // namespace stage
