#pragma once
#include <array>

// The compiled description of the server's message classes. Each class is a fixed array
// of fields; entry 0 is a header that is not decoded, and the fields run from entry 1 up
// to the first entry without a name.

// A field's encoding (kind) on the wire; a kind of 9 or more names the class of an
// optional nested record.
enum QnProtocolKind {
    kQnProtocolDouble = 0,
    kQnProtocolInteger = 3, // 1 to 4 all read an unsigned integer of `width` bytes
    kQnProtocolIntArray = 5,
    kQnProtocolArray = 6,
    kQnProtocolString = 7,
    kQnProtocolNothing = 8,
    kQnProtocolFirstClass = 9,
};

struct _QN_PROTOCOL_FIELD_STRUCT {
    const char* name; // the key in the result table; empty (or null) ends the class
    int kind;
    int width;   // byte width of a scalar, also of scalar elements of kind 6
    int element; // element width of kind 5, element kind of kind 6 with scalar elements
    int cls;     // element class of kind 6 (above 8 for records)
};

constexpr int kQnProtocolClassCount = 34;
constexpr int kQnProtocolFieldCount = 40;

using QnProtocolClass = std::array<_QN_PROTOCOL_FIELD_STRUCT, kQnProtocolFieldCount>;
using QnProtocolClassTable = std::array<QnProtocolClass, kQnProtocolClassCount>;

extern const QnProtocolClassTable QnProtocolDesc;
