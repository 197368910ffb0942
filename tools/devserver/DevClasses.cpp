/*
 * Parses a text table of message classes into lists of field descriptions, indexed by class
 * number. The table is read once, on the first lookup, and later lookups share the result. The
 * encoder walks these lists in order, so the order of fields in the text is the order of bytes on
 * the wire.
 */
#include "DevClasses.h"

#include <array>
#include <sstream>
#include <stdexcept>

namespace devserver {
namespace {

// One class a line: "N: field; field; ...". A field is "name K/W" (a scalar of kind K
// and width W; for kind 5 W is the element width), "name 6 of C" (an array of class-C
// records), "name 7" (a string) or "name C" with C of 9 or more (an optional record).
const char* const kClassText = R"(
9: id 3/4; pi 6 of 11; mi 6 of 14; gi 6 of 15; ni 6 of 16; ci 6 of 17
10: id 3/4
11: id 3/4; cid 3/2; rid 3/4; x 3/2; y 3/2; type 3/1; name 7; level 3/2; v 3/2; vip 3/1; eff 3/2; dead 3/1; vi 13; sex 3/1; schoo 3/1; faction 3/4; factionName 7; nameColor 3/1; model 3/2; pkMode 3/1; camp 3/1
12: id 3/4; cid 3/2; rid 3/4; x 3/2; y 3/2; type 3/1; name 7; level 3/2; v 3/2; vip 3/1; eff 3/2
13: hp 3/1; mp 3/1
14: id 3/4; cid 3/2; rid 3/4; x 3/2; y 3/2; type 3/1; name 7; level 3/2; v 3/2; vip 3/1; eff 3/2; vi 13; camp 3/1
15: id 3/4; cid 3/2; rid 3/4; x 3/2; y 3/2; type 3/1; name 7; level 3/2; v 3/2; vip 3/1; eff 3/2; ownId 3/4
16: id 3/4; cid 3/2; rid 3/4; x 3/2; y 3/2; type 3/1; name 7; level 3/2; v 3/2; vip 3/1; eff 3/2; vi 13
17: id 3/4; cid 3/2; rid 3/4; x 3/2; y 3/2; type 3/1; name 7; level 3/2; v 3/2; vip 3/1; eff 3/2
18: id 3/4; elist 6 of 19
19: id 3/4; type 3/1
20: id 3/4; type 3/4; pi 11; mi 14; gi 15; ni 16; ci 17
21: id 3/4; type 3/1; sx 3/4; sy 3/4; path 5/2; etime 2/8; v 3/4
22: id 3/4; type 3/4; x 3/4; y 3/4; sightId 3/4
23: id 3/4; eid 3/4; rid 3/4; type 3/4; vi 13
24: id 3/4; eid 3/4; rid 3/4; type 3/4; buffs 6 of 25
25: buffId 3/4; sumTime 3/4; surplusTime 3/4; number 3/4
26: id 3/4; type 3/4; v 3/4
27: id 3/4; fromid 3/4; fromtype 3/4; toid 3/4; totype 3/4; hurtBodys 6 of 28; direction 3/4; skillType 3/4; scposX 3/4; scposY 3/4
28: toid 3/4; totype 3/4
29: id 3/4; did 3/4; type 3/4; fromId 3/4; fromType 3/4
30: id 3/4; dorpEID 3/4; playerID 3/4
31: id 3/4; model 3/2; type 3/1; eff 3/2; vip 3/1
32: id 3/4; model 3/2
33: id 3/4; fromId 3/4; fromType 3/4; skillId 3/4; hurtBodys 6 of 28
)";

// Reads one piece such as "path 5/2" into kind 5 and width 2, or "pi 6 of 11" into kind 6 and
// element 11. Leading blanks are skipped by the stream.
FieldDesc parseField(const std::string& text) {
    std::istringstream in(text);
    FieldDesc field;
    std::string form;
    in >> field.name >> form;
    // Without a slash, find gives npos and substr then takes the whole word, so "7" is kind 7 with
    // width left at 0.
    const size_t slash = form.find('/');
    field.kind = std::stoi(form.substr(0, slash));
    if (slash != std::string::npos)
        field.width = std::stoi(form.substr(slash + 1));
    std::string of;
    if (in >> of) {
        if (of != "of" || !(in >> field.element))
            throw std::logic_error("bad field: " + text);
    }
    return field;
}

std::array<std::vector<FieldDesc>, kClassCount> parseClasses() {
    std::array<std::vector<FieldDesc>, kClassCount> classes;
    std::istringstream lines(kClassText);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t colon = line.find(':');
        // The raw string begins with a line break, so its first line is empty and is passed over
        // here.
        if (colon == std::string::npos)
            continue;
        const int cls = std::stoi(line.substr(0, colon));
        std::istringstream fields(line.substr(colon + 1));
        std::string field;
        // For "13: hp 3/1; mp 3/1", class 13 receives two fields, hp and then mp. The checked at()
        // throws if the table names a class of kClassCount or more.
        while (std::getline(fields, field, ';'))
            classes.at(cls).push_back(parseField(field));
    }
    return classes;
}

} // namespace

// The returned reference stays valid for the rest of the program. A number outside the range,
// negative ones included, throws std::out_of_range, which Connection::run catches.
const std::vector<FieldDesc>& classFields(int cls) {
    static const std::array<std::vector<FieldDesc>, kClassCount> classes = parseClasses();
    return classes.at(cls);
}

} // namespace devserver
