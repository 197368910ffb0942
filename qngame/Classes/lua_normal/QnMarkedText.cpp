/*
 * Converts marked text in one forward pass: QnMarked2XML picks a branch by the next character, and
 * the helpers advance the shared read position and append to the output. For example, "$b{hi}"
 * becomes "<b>hi</b>".
 */
#include "lua_normal/QnMarkedText.h"

namespace {
bool isSpecial(char c) {
    return c == '$' || c == '{' || c == '}';
}
bool isNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9');
}

bool atEnd(const _QN_MARKED_TEXT& t) {
    return t.pos >= t.length;
}
char peek(const _QN_MARKED_TEXT& t) {
    return t.source[t.pos];
}

// Copies plain characters up to the next '$', '{', '}' or the end.
void copyPlain(_QN_MARKED_TEXT& t) {
    size_t start = t.pos;
    while (!atEnd(t) && !isSpecial(peek(t)))
        ++t.pos;
    t.out.append(t.source + start, t.pos - start);
}

// "$name{content}" at the read position.
bool convertMark(_QN_MARKED_TEXT& t) {
    ++t.pos;
    if (atEnd(t) || !isNameStart(peek(t)))
        return false;
    size_t start = t.pos;
    while (!atEnd(t) && isNameChar(peek(t)))
        ++t.pos;
    t.name.assign(t.source + start, t.pos - start);
    if (atEnd(t) || peek(t) != '{')
        return false;
    ++t.pos;
    t.out += '<' + t.name + '>';
    copyPlain(t);
    // copyPlain also stops at '$' and '{', so a nested mark fails here.
    if (atEnd(t) || peek(t) != '}')
        return false;
    ++t.pos;
    t.out += "</" + t.name + '>';
    return true;
}
} // namespace

bool QnMarked2XML(const char* source, size_t length, std::string* out) {
    _QN_MARKED_TEXT t{source, length, 0, std::string(), std::string()};
    // A mark with n name and t text characters reads n + t + 3 and writes 2n + t + 5, so this
    // reserve is enough.
    t.out.reserve(2 * length + 2);
    t.name.reserve(length + 1);
    while (!atEnd(t)) {
        char c = peek(t);
        if (c == '$') {
            if (!convertMark(t))
                return false;
        } else if (c == '{' || c == '}') {
            return false;
        } else {
            copyPlain(t);
        }
    }
    // The caller's string changes only on success.
    out->swap(t.out);
    return true;
}
