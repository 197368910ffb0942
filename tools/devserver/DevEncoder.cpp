/*
 * Writes a value as the bytes of a message class, guided by the field lists of DevClasses.
 * encodeRecord looks up each field by name and encodeField writes it by kind, calling back into
 * encodeRecord for nested records. The result is the plain body; framing and scrambling happen
 * later.
 */
#include "DevEncoder.h"

#include "DevClasses.h"

#include <cstdint>
#include <cstring>

namespace devserver {
namespace {

void putLittle(std::string& out, uint64_t value, int width) {
    for (int i = 0; i < width; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// Integers come from script numbers: negative ones wrap as the client's integers do.
uint64_t integerOf(const Value& value) {
    // Through int64_t, -1 becomes all one bits, and putLittle keeps the low bytes: FF FF for a
    // width of 2. A value of another kind gives 0, so the following fields keep their places.
    return value.kind == Value::kNumber ? static_cast<uint64_t>(static_cast<int64_t>(value.number))
                                        : 0;
}

void putDouble(std::string& out, const Value& value, int width) {
    const double number = value.kind == Value::kNumber ? value.number : 0;
    uint64_t bits;
    // Copies the bit pattern of the double; a cast would convert the number instead.
    std::memcpy(&bits, &number, sizeof(bits));
    putLittle(out, bits, width);
}

void encodeRecord(std::string& out, int cls, const Value& value);

void encodeField(std::string& out, const FieldDesc& field, const Value& value) {
    if (field.kind == 0) {
        putDouble(out, value, field.width);
    } else if (field.kind >= 1 && field.kind <= 4) {
        putLittle(out, integerOf(value), field.width);
    } else if (field.kind == 5 || field.kind == 6) {
        putLittle(out, value.items.size(), 2);
        for (const Value& item : value.items) {
            if (field.kind == 5)
                putLittle(out, integerOf(item), field.width);
            else
                encodeRecord(out, field.element, item);
        }
    } else if (field.kind == 7) {
        putLittle(out, value.text.size(), 2);
        out += value.text;
    } else if (field.kind >= 9) {
        // Records in an array follow its count directly; only a single optional record has this
        // flag byte. An absent one is the byte 0 and nothing more.
        const bool present = value.kind == Value::kTable;
        out += static_cast<char>(present ? 1 : 0);
        if (present)
            encodeRecord(out, field.kind, value);
    }
}

void encodeRecord(std::string& out, int cls, const Value& value) {
    for (const FieldDesc& field : classFields(cls))
        encodeField(out, field, value.field(field.name));
}

} // namespace

std::string encodeBody(int cls, const Value& value) {
    std::string out;
    encodeRecord(out, cls, value);
    return out;
}

} // namespace devserver
