/*
 * Converts between resource paths and the Base64 names stored in packages. Both directions also
 * swap the separator, so a path that contained a backslash comes back with "/" in its place.
 */
#include "resverify/ResName.h"
#include "stage/io/Base64Digit.h"
#include "stage/io/ResourceName.h"

#include <cstdint>

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
} // namespace

// "a/b" becomes "a\b", the bytes 61 5C 62 in hex, which split into the 6-bit values 24, 21, 49, 34
// and give "YVxi". A last group of one or two bytes is filled with zero bits and padded with "=".
std::string encryptionPath(const std::string& path) {
    std::string in(path);
    for (char& c : in)
        if (c == '/')
            c = '\\';
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(in[i])) << 16;
        if (i + 1 < in.size())
            group |= static_cast<uint32_t>(static_cast<unsigned char>(in[i + 1])) << 8;
        if (i + 2 < in.size())
            group |= static_cast<unsigned char>(in[i + 2]);
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += i + 1 < in.size() ? kAlphabet[(group >> 6) & 63] : '=';
        out += i + 2 < in.size() ? kAlphabet[group & 63] : '=';
    }
    return out;
}

bool decryptionPath(const std::string& stored, std::string& out) {
    out.clear();
    if (stored.empty() || stored.size() % 4 != 0)
        return false;
    for (size_t i = 0; i < stored.size(); i += 4) {
        const bool last = i + 4 == stored.size();
        // Padding counts in the last group alone, and a third character "=" counts only when the
        // fourth is "=" too. One pad leaves two bytes and two pads leave one: "YVw=" decodes to
        // "a/".
        const int pad =
            last ? (stored[i + 3] == '=') + (stored[i + 2] == '=' && stored[i + 3] == '=') : 0;
        uint32_t group = 0;
        for (int k = 0; k < 4; ++k) {
            const int v =
                k >= 4 - pad ? 0 : stage::base64DigitValue(stored[i + static_cast<size_t>(k)]);
            if (v < 0) {
                // Drops the groups already decoded, so a failure leaves no partial name.
                out.clear();
                return false;
            }
            group = (group << 6) | static_cast<uint32_t>(v);
        }
        out += static_cast<char>((group >> 16) & 0xff);
        if (pad < 2)
            out += static_cast<char>((group >> 8) & 0xff);
        if (pad < 1)
            out += static_cast<char>(group & 0xff);
    }
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return true;
}

bool isSafeResName(const std::string& name) {
    return stage::isSafeResourceName(name);
}
