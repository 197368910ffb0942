/*
 * Collects the top dictionary of a property list by following parser events with a depth counter.
 * The end of a key element stores its text, and the next element to end at that depth supplies the
 * value; a repeated key keeps the later one. Entries are stored as they are met, so a failed parse
 * has to empty the map afterwards.
 */
#include "particle_nodes/PropertyList.h"

#include "stage/io/SAXParser.h"
#include "stage/platform/Log.h"

#include <cstring>

namespace stage {

namespace {

class DictionaryReader : public SAXDelegator {
public:
    explicit DictionaryReader(StringDictionary& out) : m_out(out) {}

    void startElement(void*, const char* name, const char**) override {
        ++m_depth;
        m_text.clear();
        if (m_depth == 2 && std::strcmp(name, "dict") == 0)
            m_sawDictionary = true;
    }
    void endElement(void*, const char* name) override {
        // Entries of the top dictionary sit at depth 3: plist, dict, entry.
        if (m_depth == 3 && m_sawDictionary) {
            if (std::strcmp(name, "key") == 0) {
                m_key = m_text;
                m_haveKey = true;
            } else if (m_haveKey) {
                // The tag itself is the value of a boolean, as the element has no text.
                if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0)
                    m_out[m_key] = name;
                else if (std::strcmp(name, "dict") != 0 && std::strcmp(name, "array") != 0)
                    m_out[m_key] = m_text;
                // Also reset after a nested dictionary or array, so its key is not given to the
                // value that follows.
                m_haveKey = false;
            }
        }
        m_text.clear();
        --m_depth;
    }
    void textHandler(void*, const char* s, int len) override {
        // The parser may deliver one element's text in several pieces, so they are appended. Text
        // at other depths is ignored.
        if (m_depth == 3)
            m_text.append(s, static_cast<size_t>(len));
    }
    bool sawDictionary() const { return m_sawDictionary; }

private:
    StringDictionary& m_out;
    std::string m_key, m_text;
    int m_depth = 0;
    bool m_haveKey = false;
    bool m_sawDictionary = false;
};

} // namespace

bool readPropertyList(const char* data, size_t length, StringDictionary& out) {
    out.clear();
    DictionaryReader reader(out);
    SAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(&reader);
    if (!parser.parse(data, length) || !reader.sawDictionary()) {
        logPrint(LOG_ERROR, "Particles", "not a property list with a dictionary");
        out.clear();
        return false;
    }
    return true;
}

} // namespace stage
