/*
 * Reads one value of a Lua-like notation by recursive descent. parseValue wraps a Parser around
 * the text; parse() picks number, string or table by the first character, and a table calls
 * parse() again for its contents. The parsing methods advance one shared position, m_pos, and a
 * failure throws ParseError with that offset. Value::field then lets callers look up names that
 * may be missing.
 */
#include "DevValue.h"

#include <cctype>
#include <cstdlib>

namespace devserver {
namespace {

class Parser {
public:
    explicit Parser(const std::string& text) : m_text(text) {}

    Value parseAll() {
        Value value = parse();
        skipSpace();
        if (m_pos != m_text.size())
            fail("unexpected text after the value");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw ParseError(what + " at offset " + std::to_string(m_pos) + " of: " + m_text);
    }

    void skipSpace() {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }

    // Consumes c if it comes next after any space; otherwise only the space is consumed.
    bool take(char c) {
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    Value parse() {
        skipSpace();
        if (m_pos >= m_text.size())
            fail("missing value");
        const char c = m_text[m_pos];
        if (c == '{')
            return parseTable();
        if (c == '"')
            return parseString();
        return parseNumber();
    }

    Value parseNumber() {
        const char* start = m_text.c_str() + m_pos;
        char* end = nullptr;
        Value value;
        value.kind = Value::kNumber;
        // strtod moves end past what it could read, so an unmoved end means there was no number.
        // It takes C forms such as -3 and 1e3.
        value.number = std::strtod(start, &end);
        if (end == start)
            fail("expected a number, a string or a table");
        m_pos += static_cast<size_t>(end - start);
        return value;
    }

    Value parseString() {
        ++m_pos; // opening quote
        Value value;
        value.kind = Value::kString;
        while (m_pos < m_text.size() && m_text[m_pos] != '"') {
            char c = m_text[m_pos++];
            if (c == '\\') {
                if (m_pos >= m_text.size())
                    fail("unfinished escape");
                const char e = m_text[m_pos++];
                // A backslash turns n into a newline and t into a tab and keeps other characters
                // as they are, so an escaped quote does not end the string.
                c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
            }
            value.text += c;
        }
        if (m_pos >= m_text.size())
            fail("unfinished string");
        ++m_pos; // closing quote
        return value;
    }

    // A name followed by '=' starts a named field.
    bool takeFieldName(std::string& name) {
        // The position passes the name only once '=' is found. In {id=7} the name is "id" and
        // parsing goes on at 7; in {7} the digit is refused and the text is left for parse() to
        // read as an item.
        skipSpace();
        size_t end = m_pos;
        while (end < m_text.size() &&
               (std::isalnum(static_cast<unsigned char>(m_text[end])) || m_text[end] == '_'))
            ++end;
        if (end == m_pos || std::isdigit(static_cast<unsigned char>(m_text[m_pos])))
            return false;
        size_t after = end;
        while (after < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[after])))
            ++after;
        if (after >= m_text.size() || m_text[after] != '=')
            return false;
        name = m_text.substr(m_pos, end - m_pos);
        m_pos = after + 1;
        return true;
    }

    Value parseTable() {
        ++m_pos; // '{'
        Value table;
        table.kind = Value::kTable;
        // Testing for '}' before each entry allows an empty table and a separator before the
        // closing brace, as in {1, 2,}.
        while (!take('}')) {
            std::string name;
            if (takeFieldName(name))
                table.fields[name] = parse();
            else
                table.items.push_back(parse());
            if (take('}'))
                break;
            if (!take(',') && !take(';'))
                fail("expected ',' or '}'");
        }
        return table;
    }

    // A reference, so the text must outlive the parser.
    const std::string& m_text;
    size_t m_pos = 0;
};

const Value kNothing;

} // namespace

const Value& Value::field(const std::string& name) const {
    // The result refers into this value or to the shared nil. A value that is not a table has no
    // fields, so chained lookups end in nil instead of failing.
    const auto it = fields.find(name);
    return it == fields.end() ? kNothing : it->second;
}

Value parseValue(const std::string& text) {
    return Parser(text).parseAll();
}

} // namespace devserver
