/*
 * Parses the text by recursive descent in one forward pass, building the tables directly on the
 * Lua stack. parseList and parseNode call each other: a node pushes its table and fills it, and
 * the list around it stores that table as its next item. A failure returns at once and leaves
 * unfinished tables on the stack, which QnXML2Tab drops.
 */
#include "lua_normal/QnXMLTab.h"

#include <cstring>
#include <lua.hpp>

namespace {
bool isTokenChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

class QnXMLParser {
public:
    QnXMLParser(lua_State* L, const char* text, size_t length, const char* tagKey,
                const char* attrKey, int maxDepth)
        : m_L(L), m_end(text + length), m_pos(text), m_tagKey(tagKey), m_attrKey(attrKey),
          m_maxDepth(maxDepth) {}

    // The top-level list must take the whole text.
    bool parse() {
        lua_newtable(m_L);
        // parseList also stops at "</", so a stray closing tag at the top level leaves m_pos
        // before the end and fails here.
        return parseList(0) && m_pos == m_end;
    }

private:
    bool atEnd() const { return m_pos >= m_end; }
    char current() const { return atEnd() ? '\0' : *m_pos; }
    bool atClose() const { return m_end - m_pos >= 2 && m_pos[0] == '<' && m_pos[1] == '/'; }
    void skipSpaces() {
        while (!atEnd() && isSpace(*m_pos))
            ++m_pos;
    }
    bool expect(char c) {
        if (current() != c)
            return false;
        ++m_pos;
        return true;
    }
    // A token at the read position; m_tokenEnd marks its end.
    const char* token() {
        const char* start = m_pos;
        while (!atEnd() && isTokenChar(*m_pos))
            ++m_pos;
        m_tokenEnd = m_pos;
        return start;
    }

    // Items into the table on top, up to the end or "</".
    bool parseList(int depth) {
        int index = 1;
        while (!atEnd() && !atClose()) {
            if (*m_pos == '<') {
                if (!parseNode(depth + 1))
                    return false;
            } else {
                const char* start = m_pos;
                const void* open = std::memchr(m_pos, '<', static_cast<size_t>(m_end - m_pos));
                // The run starts on a character other than '<', so it is never empty and the loop
                // advances; its spaces are kept.
                m_pos = open ? static_cast<const char*>(open) : m_end;
                lua_pushlstring(m_L, start, static_cast<size_t>(m_pos - start));
            }
            lua_rawseti(m_L, -2, index++);
        }
        return true;
    }

    bool parseAttributes() {
        lua_newtable(m_L);
        while (!atEnd() && *m_pos != '>' && *m_pos != '/') {
            const char* name = token();
            // Taken at once, because the next token() call overwrites m_tokenEnd.
            size_t nameLength = static_cast<size_t>(m_tokenEnd - name);
            if (nameLength == 0)
                return false;
            skipSpaces();
            if (!expect('='))
                return false;
            skipSpaces();
            // The value may be empty, as in "k=>". A quote also yields an empty value, and the
            // next round then fails for want of a name.
            const char* value = token();
            lua_pushlstring(m_L, name, nameLength);
            lua_pushlstring(m_L, value, static_cast<size_t>(m_tokenEnd - value));
            lua_rawset(m_L, -3);
            skipSpaces();
        }
        lua_setfield(m_L, -2, m_attrKey);
        // On success the read position is at '>' or '/', which lets parseNode step over '>'
        // without a check.
        return !atEnd();
    }

    // A node at '<': pushes its table.
    bool parseNode(int depth) {
        // Open nodes keep their tables on the Lua stack during the recursion. Four slots hold the
        // node, its attribute table, and one key and value.
        if (depth > m_maxDepth || !lua_checkstack(m_L, 4))
            return false;
        const char* start = m_pos++;
        const char* name = token();
        size_t nameLength = static_cast<size_t>(m_tokenEnd - name);
        if (nameLength == 0)
            return false;
        skipSpaces();
        lua_newtable(m_L);
        lua_pushlstring(m_L, name, nameLength);
        lua_setfield(m_L, -2, m_tagKey);
        if (!parseAttributes())
            return false;
        if (expect('/')) {
            if (!expect('>'))
                return false;
        } else {
            ++m_pos; // '>'
            if (!parseList(depth) || !atClose())
                return false;
            m_pos += 2;
            // The closing name must follow "</" directly. For "<a>" closed by "</ab>" the
            // comparison passes on "a", and the '>' expected next rejects the 'b'.
            if (static_cast<size_t>(m_end - m_pos) < nameLength ||
                std::memcmp(m_pos, name, nameLength) != 0)
                return false;
            m_pos += nameLength;
            if (!expect('>'))
                return false;
        }
        // m_pos is now past the final '>', so "<a>x</a>" is stored with all its 8 bytes, nested
        // nodes included.
        lua_pushlstring(m_L, start, static_cast<size_t>(m_pos - start));
        lua_setfield(m_L, -2, "extText");
        return true;
    }

    lua_State* m_L;
    const char* m_end;
    const char* m_pos;
    const char* m_tokenEnd = nullptr;
    const char* m_tagKey;
    const char* m_attrKey;
    int m_maxDepth;
};
} // namespace

void QnXML2Tab(lua_State* L, const char* text, size_t length, const char* tagKey,
               const char* attrKey, int maxDepth) {
    int top = lua_gettop(L);
    QnXMLParser parser(L, text, length, tagKey, attrKey, maxDepth);
    if (parser.parse())
        return;
    // Drops whatever the failed parse left, so the caller finds exactly one new value either way.
    lua_settop(L, top);
    lua_pushnil(L);
}

void qn_lua_XML_makeC(lua_State* L, const char* text) {
    if (!text) {
        lua_pushnil(L);
        return;
    }
    QnXML2Tab(L, text, std::strlen(text), "t", "p");
}
