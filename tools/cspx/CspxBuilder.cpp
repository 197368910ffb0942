/*
 * Compiles a line-based description into the bytes of a cspx animation in one pass. Bitmaps are
 * written to the definitions at once, while a shape, sprite or main timeline stays open and
 * gathers its records in a separate body, because its record count comes before them in the file.
 * The next definition or the end of the text closes it. Only then are the header, strings,
 * definitions and main timeline joined, as the header needs their sizes. The first bad line ends
 * the build with its number in the error and leaves the output untouched.
 */
#include "CspxBuilder.h"

#include <cstring>
#include <map>
#include <sstream>

namespace cspx {

namespace {

class Bytes {
public:
    // Keeps only the low 16 bits, so 65536 would turn into 0; numbers from the text pass takeU16
    // first.
    void u16(unsigned v) { put(static_cast<uint16_t>(v)); }
    void u32(uint32_t v) { put(v); }
    void i32(int32_t v) { put(v); }
    void f32(float v) { put(v); }
    void bytes(const std::vector<uint8_t>& b) { m_data.insert(m_data.end(), b.begin(), b.end()); }
    std::vector<uint8_t>& data() { return m_data; }

private:
    // The type of the argument decides how many bytes are written, which is why u16 casts before
    // it calls this.
    template <typename T> void put(T v) {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T)); // little-endian host, as the file
        m_data.insert(m_data.end(), raw, raw + sizeof(T));
    }
    std::vector<uint8_t> m_data;
};

class Builder {
public:
    bool build(const std::string& description, std::vector<uint8_t>& out, std::string& error) {
        std::istringstream lines(description);
        std::string line;
        while (std::getline(lines, line)) {
            // Counted before blank and comment lines are skipped, so that errors give the line as
            // it stands in the text.
            ++m_line;
            // A hash starts a comment wherever it stands, even inside a name.
            const size_t hash = line.find('#');
            if (hash != std::string::npos)
                line.resize(hash);
            std::istringstream words(line);
            std::string word;
            if (!(words >> word))
                continue;
            if (!statement(word, words)) {
                error = "line " + std::to_string(m_line) + ": " + m_error;
                return false;
            }
        }
        // Checked at the end, so the cspx line may stand anywhere in the description.
        if (!m_haveHeader) {
            error = "no cspx line";
            return false;
        }
        // The last shape or timeline has no statement after it to close it.
        endOpen();
        finish(out);
        return true;
    }

private:
    // Returns false so that a caller can note the cause and give up in one return.
    bool fail(const std::string& cause) {
        m_error = cause;
        return false;
    }

    // A string ends at white space, so names and texture files cannot contain blanks.
    template <typename T> bool take(std::istream& in, T& value, const char* what) {
        if (!(in >> value))
            return fail(std::string("expected ") + what);
        return true;
    }

    bool takeU16(std::istream& in, unsigned& value, const char* what) {
        // Read as a signed number, because reading -1 straight into an unsigned one would wrap
        // around instead of failing.
        long v;
        if (!take(in, v, what))
            return false;
        if (v < 0 || v > 0xFFFF)
            return fail(std::string(what) + " out of range");
        value = static_cast<unsigned>(v);
        return true;
    }

    bool takeByte(std::istream& in, unsigned& value) {
        long v;
        if (!take(in, v, "colour byte"))
            return false;
        if (v < 0 || v > 255)
            return fail("colour byte out of range");
        value = static_cast<unsigned>(v);
        return true;
    }

    bool takeMatrix(std::istream& in, Bytes& to) {
        for (int i = 0; i < 6; ++i) {
            float v;
            if (!take(in, v, "matrix value"))
                return false;
            to.f32(v);
        }
        return true;
    }

    // Equal strings share one entry, zero-terminated. With a.png stored first at offset 0, a name
    // hand gets offset 6, and so does each later use of it.
    uint32_t stringOffset(const std::string& s) {
        auto it = m_stringOffsets.find(s);
        if (it != m_stringOffsets.end())
            return it->second;
        const uint32_t offset = static_cast<uint32_t>(m_strings.size());
        m_strings.insert(m_strings.end(), s.begin(), s.end());
        m_strings.push_back(0);
        m_stringOffsets[s] = offset;
        return offset;
    }

    // Writes the open shape or timeline into its section.
    void endOpen() {
        // Lets callers close without asking whether anything is open.
        if (m_open == Open::None)
            return;
        Bytes& section = m_open == Open::Main ? m_timeline : m_defines;
        // The header can be written only now that the records are counted; the body follows it.
        section.u16(m_openType);
        section.u16(m_openID);
        section.u16(m_openCount);
        section.bytes(m_body.data());
        m_body = Bytes();
        // The main timeline has its own section and is not part of the definition count.
        if (m_open != Open::Main)
            ++m_defineCount;
        m_open = Open::None;
    }

    bool statement(const std::string& word, std::istream& in) {
        if (word == "cspx") {
            std::string texture;
            if (!takeU16(in, m_width, "width") || !takeU16(in, m_height, "height") ||
                !takeU16(in, m_rate, "frame rate") || !take(in, texture, "texture name"))
                return false;
            m_textureOffset = stringOffset(texture);
            m_haveHeader = true;
            return true;
        }
        if (word == "bitmap") {
            // A bitmap closes what was open too, so a clip or place after it needs a new shape or
            // sprite line first.
            endOpen();
            unsigned v[7];
            for (unsigned& value : v)
                if (!takeU16(in, value, "bitmap field"))
                    return false;
            m_defines.u16(0xFC02);
            for (unsigned value : v)
                m_defines.u16(value);
            ++m_defineCount;
            return true;
        }
        if (word == "shape" || word == "sprite" || word == "main") {
            // Must come before the id, type and count below are set, or the previous record would
            // be written with the new one's values.
            endOpen();
            if (word == "main") {
                if (m_haveMain)
                    return fail("second main timeline");
                m_haveMain = true;
                m_openID = 0;
            } else if (!takeU16(in, m_openID, "id")) {
                return false;
            }
            m_open = word == "shape" ? Open::Shape : word == "sprite" ? Open::Sprite : Open::Main;
            m_openType = word == "shape" ? 0xFC03 : word == "sprite" ? 0xFC04 : 0xFC01;
            m_openCount = 0;
            return true;
        }
        if (word == "clip") {
            if (m_open != Open::Shape)
                return fail("clip outside a shape");
            unsigned bitmap;
            if (!takeU16(in, bitmap, "bitmap id"))
                return false;
            m_body.u16(bitmap);
            ++m_openCount;
            return takeMatrix(in, m_body);
        }
        // Only timeline statements are left at this point, so an unknown word outside a timeline
        // is reported as misplaced, not as unknown.
        if (m_open != Open::Sprite && m_open != Open::Main)
            return fail(word + " outside a timeline");
        // Each statement is one tag, show included. Counting before the arguments are read does no
        // harm, as a failure ends the build.
        ++m_openCount;
        if (word == "show") {
            m_body.u16(0xFC08);
            return true;
        }
        if (word == "remove") {
            unsigned depth;
            if (!takeU16(in, depth, "depth"))
                return false;
            m_body.u16(0xFC07);
            m_body.u16(depth);
            return true;
        }
        if (word == "place")
            return place(in);
        return fail("unknown statement " + word);
    }

    bool place(std::istream& in) {
        unsigned depth;
        if (!takeU16(in, depth, "depth"))
            return false;
        // The depth shares its 16 bits with the option flags and has only the low byte; remove
        // writes its depth as a full word.
        if (depth > 255)
            return fail("depth out of range");
        unsigned flags = depth;
        // Options may come in any order in the text, but the file has them as character, matrix,
        // colours, name. Each is collected apart and joined at the end.
        Bytes character, matrix, color, name;
        std::string option;
        while (in >> option) {
            if (option == "char") {
                unsigned id;
                if (!takeU16(in, id, "character id"))
                    return false;
                character.u16(id);
                flags |= 0x4000;
            } else if (option == "move") {
                flags |= 0x8000;
            } else if (option == "matrix") {
                if (!takeMatrix(in, matrix))
                    return false;
                flags |= 0x2000;
            } else if (option == "color") {
                unsigned b[8];
                for (unsigned& v : b)
                    if (!takeByte(in, v))
                        return false;
                // The first byte goes lowest so that the file keeps the order of the text: 10 20
                // 30 40 is written as 0A 14 1E 28.
                color.u32(b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24);
                color.u32(b[4] | b[5] << 8 | b[6] << 16 | b[7] << 24);
                flags |= 0x1000;
            } else if (option == "name") {
                std::string text;
                if (!take(in, text, "name"))
                    return false;
                const uint32_t offset = stringOffset(text);
                // A name's offset takes 16 bits in the tag, unlike the texture's 32 in the header.
                if (offset > 0xFFFF)
                    return fail("string table too large for a name");
                name.u16(offset);
                flags |= 0x0800;
            } else {
                return fail("unknown place option " + option);
            }
        }
        // For place 5 char 7 the flags are 0x4000 | 5 = 0x4005, and the tag is 06 FC 05 40 07 00.
        m_body.u16(0xFC06);
        m_body.u16(flags);
        m_body.bytes(character.data());
        m_body.bytes(matrix.data());
        m_body.bytes(color.data());
        m_body.bytes(name.data());
        return true;
    }

    void finish(std::vector<uint8_t>& out) {
        // Without a main line an empty timeline is written, so that the header's offset still
        // leads to a record.
        if (!m_haveMain) {
            m_timeline.u16(0xFC01);
            m_timeline.u16(0);
            m_timeline.u16(0);
        }
        // The header's size: 4 letters, three 16-bit fields and five 32-bit ones, 4 + 6 + 20.
        const int32_t strings = 30;
        const int32_t defines = strings + static_cast<int32_t>(m_strings.size());
        // The 2 is the definition count in front of the definitions. With a.png and one bitmap,
        // the strings take 6 bytes and the definitions start at 36; the bitmap takes 16, so the
        // timeline starts at 36 + 2 + 16 = 54.
        const int32_t timeline = defines + 2 + static_cast<int32_t>(m_defines.data().size());
        Bytes file;
        file.bytes({'c', 's', 'p', 'x'});
        file.u16(m_width);
        file.u16(m_height);
        file.u16(m_rate);
        file.i32(static_cast<int32_t>(m_textureOffset));
        // The end of the timeline is the size of the whole file.
        file.u32(static_cast<uint32_t>(timeline + m_timeline.data().size()));
        file.i32(strings);
        file.i32(defines);
        file.i32(timeline);
        file.bytes(m_strings);
        file.u16(m_defineCount);
        file.bytes(m_defines.data());
        file.bytes(m_timeline.data());
        out = std::move(file.data());
    }

    enum class Open { None, Shape, Sprite, Main };

    int m_line = 0;
    std::string m_error;
    bool m_haveHeader = false;
    bool m_haveMain = false;
    unsigned m_width = 0, m_height = 0, m_rate = 0;
    uint32_t m_textureOffset = 0;
    std::vector<uint8_t> m_strings;
    std::map<std::string, uint32_t> m_stringOffsets;
    Bytes m_defines;
    unsigned m_defineCount = 0;
    Bytes m_timeline;
    Open m_open = Open::None;
    // The header of the open record, kept until endOpen writes it; the count is of clips in a
    // shape and of tags in a timeline.
    unsigned m_openType = 0, m_openID = 0, m_openCount = 0;
    Bytes m_body;
};

} // namespace

bool buildCspx(const std::string& description, std::vector<uint8_t>& out, std::string& error) {
    return Builder().build(description, out, error);
}

} // namespace cspx
