#pragma once
// Values of the server's message scripts, written like Lua table constructors:
//   {id=7, name="Aria", elist={{id=1, type=3}, {id=2, type=4}}, path={1, 2, 3}}
// A table holds named fields and positional items (counted from 1).
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace devserver {

struct Value {
    enum Kind { kNil, kNumber, kString, kTable };
    Kind kind = kNil;
    double number = 0;
    std::string text;
    std::map<std::string, Value> fields;
    std::vector<Value> items;

    // The named field, or a nil value.
    const Value& field(const std::string& name) const;
};

struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses one value from text; the whole text must be used. Throws ParseError.
Value parseValue(const std::string& text);

} // namespace devserver
