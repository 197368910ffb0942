#pragma once
// Decodes a message body into a script table, field by field, following a class of a
// message class description (QnProtocolDesc by default). Decoding never reads past the
// block it was given: when a class describes more bytes than the block holds, the
// fields from the first one that does not fit on are left unset.
#include "lua_normal/QnProtocolDesc.h"

#include <cstddef>

class QnProtocolReader;
struct lua_State;

class QnProtocolDecoder {
public:
    explicit QnProtocolDecoder(const QnProtocolClassTable& classes = QnProtocolDesc)
        : m_classes(classes) {}

    // Pushes a new table decoded from the length bytes at body by class cls (0 to 33)
    // and returns the read position after the last consumed byte. complete tells
    // whether the block held everything the class describes.
    size_t decode(lua_State* L, int cls, const unsigned char* body, size_t length,
                  bool* complete = nullptr) const;

private:
    // Pushes the record's table; false when the block ran out inside it.
    bool decodeRecord(lua_State* L, int cls, QnProtocolReader& in) const;
    // Decodes one field into the table on top; false when the block ran out.
    bool decodeField(lua_State* L, const _QN_PROTOCOL_FIELD_STRUCT& field,
                     QnProtocolReader& in) const;
    bool decodeArray(lua_State* L, const _QN_PROTOCOL_FIELD_STRUCT& field,
                     QnProtocolReader& in) const;

    const QnProtocolClassTable& m_classes;
};

// QnProtocolDesc's decoder: pushes the table, returns the read position.
size_t QnProtocolParseByClassTable(lua_State* L, int cls, const unsigned char* body, size_t length);
// The same; returns 0.
int QnProtocolParseBuffer(lua_State* L, const unsigned char* body, size_t length, int cls);
