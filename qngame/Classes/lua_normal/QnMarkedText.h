#pragma once
// The scripts' compact mark-up "$name{text}" turned into tag form "<name>text</name>".
// Marks do not nest; a '{' or '}' outside a mark, a name that does not start with a
// letter or '_', or a mark that is not closed makes the text malformed.
#include <cstddef>
#include <string>

// Parser record: the source, the read position and the output being written.
struct _QN_MARKED_TEXT {
    const char* source;
    size_t length;
    size_t pos;
    std::string out;
    std::string name;
};

// The converted text in *out, or false for malformed text.
bool QnMarked2XML(const char* source, size_t length, std::string* out);
