/*
 * Walks a message body once from front to back and builds nested Lua tables from it. decode puts a
 * bounded reader over the body, and decodeRecord makes a table and hands its fields in class order
 * to decodeField, which comes back to decodeRecord for nested records, directly or through
 * decodeArray. They share the reader and the Lua stack. The bytes carry no field names, so a field
 * must consume exactly its own bytes for the next one to line up. A false result means the block
 * ended; it stops the walk at every level, but tables already begun are kept.
 */
#include "lua_normal/QnProtocolDecoder.h"

#include "lua_normal/QnProtocolReader.h"
#include "stage/base/Assert.h"

#include <algorithm>
#include <cstring>
#include <lua.hpp>

using Field = _QN_PROTOCOL_FIELD_STRUCT;

namespace {
bool hasName(const Field& field) {
    return field.name && field.name[0];
}

int namedFieldCount(const QnProtocolClass& fields) {
    int n = 0;
    // Entry 0 is the header, so at most 39 fields count; class 13, with hp and mp, gives 2.
    while (n + 1 < kQnProtocolFieldCount && hasName(fields[n + 1]))
        ++n;
    return n;
}

// A table for c elements that the rest of the block may hold; c comes from the wire,
// so it only sizes the table as far as the bytes could fill it.
void newArray(lua_State* L, int count, size_t remaining) {
    // A count of 65535 with 10 bytes left reserves 10 slots.
    lua_createtable(L, static_cast<int>(std::min<size_t>(static_cast<size_t>(count), remaining)),
                    0);
}
} // namespace

size_t QnProtocolDecoder::decode(lua_State* L, int cls, const unsigned char* body, size_t length,
                                 bool* complete) const {
    STAGE_ASSERT(body || length == 0, "message body missing!");
    QnProtocolReader in(body, length);
    bool whole = decodeRecord(L, cls, in);
    if (complete)
        *complete = whole;
    return in.position();
}

bool QnProtocolDecoder::decodeRecord(lua_State* L, int cls, QnProtocolReader& in) const {
    STAGE_ASSERT(cls >= 0 && cls < kQnProtocolClassCount, "message class out of range!");
    // Each level leaves its record table, and perhaps an array table, below the next level, and
    // needs room for the value being set.
    luaL_checkstack(L, 4, "message records nested too deep");
    const QnProtocolClass& fields = m_classes[cls];
    int count = namedFieldCount(fields);
    lua_createtable(L, 0, count);
    for (int i = 1; i <= count; ++i) {
        if (!decodeField(L, fields[i], in))
            return false;
    }
    return true;
}

bool QnProtocolDecoder::decodeField(lua_State* L, const Field& field, QnProtocolReader& in) const {
    const int kind = field.kind;
    if (kind >= kQnProtocolFirstClass) {
        const unsigned char* flag = in.take(1);
        if (!flag)
            return false;
        if (*flag == 0)
            return true;
        // decodeRecord leaves a table on the stack even when it returns false, so the field is set
        // before returning: this keeps the partial record and the stack balanced.
        bool whole = decodeRecord(L, kind, in);
        lua_setfield(L, -2, field.name);
        return whole;
    }
    if (kind >= kQnProtocolDouble && kind <= 4) {
        STAGE_ASSERT(field.width >= 0 && field.width <= 8, "scalar wider than 8 bytes!");
        const unsigned char* p = in.take(static_cast<size_t>(field.width));
        if (!p)
            return false;
        if (kind == kQnProtocolDouble) {
            lua_pushnumber(L, qnDoubleFromBytes(p, field.width));
        } else {
            // Only 8-byte values are signed: eight 0xFF bytes give -1, four give 4294967295.
            uint64_t value = qnReadLittleEndian(p, field.width);
            lua_pushnumber(L, field.width == 8 ? static_cast<double>(static_cast<int64_t>(value))
                                               : static_cast<double>(value));
        }
        lua_setfield(L, -2, field.name);
        return true;
    }
    if (kind == kQnProtocolIntArray || kind == kQnProtocolArray)
        return decodeArray(L, field, in);
    if (kind == kQnProtocolString) {
        int length;
        if (!in.takeCount(&length))
            return false;
        // The key stays unset for an empty string, so a script reads nil, not "".
        if (length == 0)
            return true;
        const unsigned char* p = in.take(static_cast<size_t>(length));
        if (!p)
            return false;
        // Text stops at the first zero byte, yet the whole length is consumed: "ab", 0, "cd" with
        // length 5 gives "ab" and moves on by 5.
        const void* zero = std::memchr(p, 0, static_cast<size_t>(length));
        size_t shown = zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - p)
                            : static_cast<size_t>(length);
        lua_pushlstring(L, reinterpret_cast<const char*>(p), shown);
        lua_setfield(L, -2, field.name);
    }
    return true;
}

bool QnProtocolDecoder::decodeArray(lua_State* L, const Field& field, QnProtocolReader& in) const {
    int count;
    if (!in.takeCount(&count))
        return false;
    newArray(L, count, in.remaining());
    bool whole = true;
    if (field.kind == kQnProtocolArray && field.cls >= kQnProtocolFirstClass) {
        // A record cut off by the end of the block is still stored as the last element before the
        // loop stops.
        for (int j = 1; j <= count && whole; ++j) {
            whole = decodeRecord(L, field.cls, in);
            lua_rawseti(L, -2, j);
        }
    } else {
        // Integer arrays read `element` bytes per element; scalar arrays of kind 6 read
        // `width` bytes of element kind `element`, and other element kinds read nothing.
        const bool integers = field.kind == kQnProtocolIntArray;
        const int elementKind = integers ? kQnProtocolInteger : field.element;
        const int width = integers ? field.element : field.width;
        const bool scalar = elementKind >= kQnProtocolDouble && elementKind <= 4;
        STAGE_ASSERT(!scalar || (width >= 0 && width <= (elementKind == 0 ? 8 : 4)),
                     "array element too wide!");
        // Elements that are not scalar leave the table empty. Integer elements are signed 32-bit,
        // unlike scalar fields: four 0xFF bytes give -1 here.
        for (int j = 1; j <= count && scalar; ++j) {
            const unsigned char* p = in.take(static_cast<size_t>(width));
            if (!p) {
                whole = false;
                break;
            }
            if (elementKind == kQnProtocolDouble)
                lua_pushnumber(L, qnDoubleFromBytes(p, width));
            else
                lua_pushinteger(L, qnInt32FromBytes(p, width));
            lua_rawseti(L, -2, j);
        }
    }
    lua_setfield(L, -2, field.name);
    return whole;
}

size_t QnProtocolParseByClassTable(lua_State* L, int cls, const unsigned char* body,
                                   size_t length) {
    static const QnProtocolDecoder decoder;
    return decoder.decode(L, cls, body, length);
}

// The table is left on the stack even though 0 is returned; the read position is dropped.
int QnProtocolParseBuffer(lua_State* L, const unsigned char* body, size_t length, int cls) {
    QnProtocolParseByClassTable(L, cls, body, length);
    return 0;
}
