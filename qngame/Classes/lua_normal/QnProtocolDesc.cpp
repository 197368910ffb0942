/*
 * Builds the constant table that tells the decoder how to read each message class. Small helpers
 * each produce one field with the members its kind uses and -1 in the others, and makeClass lines
 * them up behind a header entry. A class is known only by its row in QnProtocolDesc, and record
 * and records refer to rows by number, so inserting or moving a row changes what those numbers
 * mean. The order of fields within a class is the order of their bytes in the message.
 */
#include "lua_normal/QnProtocolDesc.h"

#include <cstddef>
#include <initializer_list>

namespace {
using Field = _QN_PROTOCOL_FIELD_STRUCT;

// Fills entry 0, which the decoder skips; its empty name does not end the class.
constexpr Field kHeader = {"", -1, -1, -1, -1};

// An unsigned integer of width bytes.
constexpr Field u(const char* name, int width) {
    return {name, kQnProtocolInteger, width, -1, -1};
}
constexpr Field i64(const char* name) {
    // The width of 8 is what makes the decoder read the value as signed.
    return {name, 2, 8, -1, -1};
}
constexpr Field str(const char* name) {
    return {name, kQnProtocolString, -1, -1, -1};
}
// An optional nested record of class cls.
constexpr Field record(const char* name, int cls) {
    // The class number itself is the kind, so it must be 9 or more; lower numbers would be read as
    // encodings. In the message a flag byte comes first, and 0 means no record follows.
    return {name, cls, -1, -1, -1};
}
// A counted array of records of class cls.
constexpr Field records(const char* name, int cls) {
    // Here the class goes into cls, because kind already says array.
    return {name, kQnProtocolArray, -1, -1, cls};
}
// A counted array of integers of width bytes.
constexpr Field integers(const char* name, int width) {
    // The byte width goes into element, not width, since that is where the decoder looks for kind
    // 5.
    return {name, kQnProtocolIntArray, -1, width, -1};
}

// The second list lets a class append its own fields to a shared start: a player is the 11 of
// kRole plus 10 more, 21 in all. Both lists together may hold at most 39 fields, as the header
// takes one of the 40 entries.
constexpr QnProtocolClass makeClass(std::initializer_list<Field> fields,
                                    std::initializer_list<Field> more = {}) {
    // Zeroing leaves null names in the unused entries, and the first of them ends the class.
    QnProtocolClass c{};
    c[0] = kHeader;
    std::size_t n = 1;
    for (const Field& f : fields)
        c[n++] = f;
    for (const Field& f : more)
        c[n++] = f;
    return c;
}

// The leading fields that every kind of role in sight shares.
constexpr std::initializer_list<Field> kRole = {
    u("id", 4),  u("cid", 2),   u("rid", 4), u("x", 2),   u("y", 2),  u("type", 1),
    str("name"), u("level", 2), u("v", 2),   u("vip", 1), u("eff", 2)};

// Fills rows 0 to 8, whose numbers are taken by the encodings; decoding one gives an empty table
// and reads nothing.
constexpr QnProtocolClass kEmpty = makeClass({});
} // namespace

// Field names stay as the server spells them ("schoo", "dorpEID").
const QnProtocolClassTable QnProtocolDesc = {
    kEmpty,
    kEmpty,
    kEmpty,
    kEmpty,
    kEmpty,
    kEmpty,
    kEmpty,
    kEmpty,
    kEmpty,
    // 9: the roles in sight
    makeClass({u("id", 4), records("pi", 11), records("mi", 14), records("gi", 15),
               records("ni", 16), records("ci", 17)}),
    makeClass({u("id", 4)}),
    // 11: a player
    makeClass(kRole,
              {u("dead", 1), record("vi", 13), u("sex", 1), u("schoo", 1), u("faction", 4),
               str("factionName"), u("nameColor", 1), u("model", 2), u("pkMode", 1), u("camp", 1)}),
    makeClass(kRole),
    // 13: vital values
    makeClass({u("hp", 1), u("mp", 1)}),
    // 14: a monster
    makeClass(kRole, {record("vi", 13), u("camp", 1)}),
    makeClass(kRole, {u("ownId", 4)}),
    makeClass(kRole, {record("vi", 13)}),
    makeClass(kRole),
    makeClass({u("id", 4), records("elist", 19)}),
    makeClass({u("id", 4), u("type", 1)}),
    // 20
    makeClass({u("id", 4), u("type", 4), record("pi", 11), record("mi", 14), record("gi", 15),
               record("ni", 16), record("ci", 17)}),
    // 21: a movement
    makeClass({u("id", 4), u("type", 1), u("sx", 4), u("sy", 4), integers("path", 2), i64("etime"),
               u("v", 4)}),
    makeClass({u("id", 4), u("type", 4), u("x", 4), u("y", 4), u("sightId", 4)}),
    makeClass({u("id", 4), u("eid", 4), u("rid", 4), u("type", 4), record("vi", 13)}),
    makeClass({u("id", 4), u("eid", 4), u("rid", 4), u("type", 4), records("buffs", 25)}),
    makeClass({u("buffId", 4), u("sumTime", 4), u("surplusTime", 4), u("number", 4)}),
    makeClass({u("id", 4), u("type", 4), u("v", 4)}),
    // 27: a hit
    makeClass({u("id", 4), u("fromid", 4), u("fromtype", 4), u("toid", 4), u("totype", 4),
               records("hurtBodys", 28), u("direction", 4), u("skillType", 4), u("scposX", 4),
               u("scposY", 4)}),
    makeClass({u("toid", 4), u("totype", 4)}),
    makeClass({u("id", 4), u("did", 4), u("type", 4), u("fromId", 4), u("fromType", 4)}),
    makeClass({u("id", 4), u("dorpEID", 4), u("playerID", 4)}),
    makeClass({u("id", 4), u("model", 2), u("type", 1), u("eff", 2), u("vip", 1)}),
    makeClass({u("id", 4), u("model", 2)}),
    makeClass(
        {u("id", 4), u("fromId", 4), u("fromType", 4), u("skillId", 4), records("hurtBodys", 28)}),
};
