#pragma once
// Event-driven XML reading on libxml2. The delegator receives the start of each element
// with its attributes, its text in pieces, and its end. Documents from outside are read
// with the safe settings: no entity substitution, no DTD loading, no network; an
// entity the document declares is not expanded, and its references reach no callback.
#include <cstddef>
#include <string>

namespace stage {

class SAXDelegator {
public:
    virtual ~SAXDelegator() = default;
    // atts: name, value, name, value, ..., null; or null when the element has none.
    virtual void startElement(void* ctx, const char* name, const char** atts) = 0;
    virtual void endElement(void* ctx, const char* name) = 0;
    // A piece of character data (not zero-terminated); an element's text may come in
    // several pieces.
    virtual void textHandler(void* ctx, const char* s, int len) = 0;
};

class SAXParser {
public:
    SAXParser() = default;
    // Only UTF-8 input is accepted; true for "UTF-8" (or null).
    bool init(const char* encoding);
    void setDelegator(SAXDelegator* delegator) { m_pDelegator = delegator; }

    // Parses a whole document; false (logged) when it is not well-formed. The delegator
    // may have seen the events before the error.
    bool parse(const char* xmlData, size_t dataLength);
    // Reads the file through the file utilities (a full path or a relative one) first.
    bool parse(const std::string& file);

    // libxml2 entry points; ctx is the parser.
    static void startElement(void* ctx, const unsigned char* name, const unsigned char** atts);
    static void endElement(void* ctx, const unsigned char* name);
    static void textHandler(void* ctx, const unsigned char* s, int len);

private:
    SAXDelegator* m_pDelegator = nullptr;
};

} // namespace stage
