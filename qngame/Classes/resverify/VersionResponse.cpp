/*
 * Turns the XML text into a flat key-to-text map with a SAX reader. The parser calls PlistReader
 * for tags and text, and the reader keeps the open elements on a stack whose height tells it where
 * it is. A key element is remembered until the next sibling closes, and that sibling's text
 * becomes its value. The result stands only if parsing and the reader's own structure checks both
 * succeed.
 */
#include "resverify/VersionResponse.h"

#include "stage/io/SAXParser.h"
#include "stage/platform/Log.h"

#include <cstring>
#include <vector>

namespace {
const char* const kTag = "QN_MAP";

class PlistReader : public stage::SAXDelegator {
public:
    explicit PlistReader(VersionResponse& out) : m_out(out) {}

    void startElement(void*, const char* name, const char**) override {
        m_stack.emplace_back(name);
        m_text.clear();
        const size_t depth = m_stack.size();
        if (depth == 1 && m_stack[0] != "plist")
            m_bad = true;
        else if (depth == 2) {
            if (m_stack[1] == "dict")
                m_sawRoot = true;
            else
                m_bad = true;
        }
    }

    void endElement(void*, const char* name) override {
        // Values of the root dictionary sit at depth 3: plist / dict / value.
        if (m_stack.size() == 3) {
            if (strcmp(name, "key") == 0) {
                m_key = m_text;
                m_haveKey = true;
            } else if (m_haveKey) {
                if (isScalar(name))
                    m_out[m_key] = strcmp(name, "true") == 0    ? "true"
                                   : strcmp(name, "false") == 0 ? "false"
                                                                : m_text;
                // A nested container uses up its key as well, or that key would attach to a later
                // value.
                m_haveKey = false;
            }
        }
        if (!m_stack.empty())
            m_stack.pop_back();
        m_text.clear();
    }

    void textHandler(void*, const char* s, int len) override {
        if (m_stack.size() == 3)
            m_text.append(s, static_cast<size_t>(len));
    }

    bool valid() const { return m_sawRoot && !m_bad; }

private:
    static bool isScalar(const char* name) {
        for (const char* kind : {"string", "integer", "real", "true", "false"})
            if (strcmp(name, kind) == 0)
                return true;
        return false;
    }

    VersionResponse& m_out;
    std::vector<std::string> m_stack;
    std::string m_text;
    std::string m_key;
    bool m_haveKey = false;
    bool m_sawRoot = false;
    bool m_bad = false;
};
} // namespace

bool parseVersionResponse(const char* data, size_t length, VersionResponse& out) {
    out.clear();
    PlistReader reader(out);
    stage::SAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(&reader);
    if (!parser.parse(data, length) || !reader.valid()) {
        stage::logPrint(stage::LOG_ERROR, kTag, "version response is not a property list");
        // Drops pairs gathered before the error, so a caller does not see a partial response.
        out.clear();
        return false;
    }
    return true;
}
