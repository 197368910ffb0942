#pragma once
// A small tag language parsed into nested script tables. The text is a list of items:
// text runs (strings) and nodes "<name k=v ...>children</name>" or "<name k=v/>".
// Each node is a table with node[tagKey] = name, node[attrKey] = {k = v, ...}, its
// children at node[1] ..., and node.extText = its whole source text. Names and values
// are tokens of letters, digits, '_' and '-' (no quotes). Any mismatch fails the parse.
#include <cstddef>

struct lua_State;

// Nesting deeper than this fails the parse, so that no text can exhaust the stack.
constexpr int kQnXMLMaxDepth = 100;

// Pushes the table of the items of text, or nil when it does not parse.
void QnXML2Tab(lua_State* L, const char* text, size_t length, const char* tagKey,
               const char* attrKey, int maxDepth = kQnXMLMaxDepth);

// The same over a zero-terminated text with the keys "t" and "p"; null pushes nil.
void qn_lua_XML_makeC(lua_State* L, const char* text);
