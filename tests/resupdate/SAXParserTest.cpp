/*
 * Feeds short XML documents to the SAX parser and property lists to the version response reader,
 * and checks what comes out. For the parser, a delegator flattens the callbacks into one string,
 * so a single comparison covers their order, names, attributes and text. Each document gets a new
 * parser and recorder, so no events carry over. The response tests compare the whole map, which
 * also catches keys that should not be there.
 */
#include "stage/io/SAXParser.h"
#include "resverify/VersionResponse.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// Writes every event as one line.
class Recorder : public stage::SAXDelegator {
public:
    void startElement(void*, const char* name, const char** atts) override {
        events += std::string("<") + name;
        // Names and values alternate up to a null pointer, hence the step of two; an element may
        // also come with no list at all.
        for (int i = 0; atts && atts[i]; i += 2)
            events += std::string(" ") + atts[i] + "=" + atts[i + 1];
        events += "\n";
    }
    void endElement(void*, const char* name) override { events += std::string("</") + name + "\n"; }
    void textHandler(void*, const char* s, int len) override {
        // The text is bounded by len, not by a terminator.
        events += "text:" + std::string(s, static_cast<size_t>(len)) + "\n";
    }
    std::string events;
};

bool parse(const std::string& xml, Recorder& recorder) {
    stage::SAXParser parser;
    EXPECT_TRUE(parser.init("UTF-8"));
    parser.setDelegator(&recorder);
    return parser.parse(xml.data(), xml.size());
}

} // namespace

TEST(SAXParserTest, ElementsAttributesAndText) {
    Recorder recorder;
    ASSERT_TRUE(parse("<?xml version=\"1.0\"?><a k=\"1\" j='x &amp; y'>t&lt;1<b/><![CDATA[c]]></a>",
                      recorder));
    // One run of text may arrive in several calls: t&lt;1 gives t, < and 1 as three events, while
    // the attribute value comes whole with its &amp; already decoded. The empty element b still
    // gets both a start and an end.
    EXPECT_EQ(recorder.events, "<a k=1 j=x & y\ntext:t\ntext:<\ntext:1\n<b\n</b\ntext:c\n</a\n");
}

TEST(SAXParserTest, MalformedDocumentsFail) {
    // In order: no input, an unclosed element, a mismatched end tag, no markup, an unquoted
    // attribute value and a second root element.
    for (const std::string xml : {"", "<a>", "<a></b>", "not xml", "<a x=1/>", "<a/><b/>"}) {
        Recorder recorder;
        EXPECT_FALSE(parse(xml, recorder)) << xml;
    }
}

// Declared entities are neither substituted nor read from files: an external entity
// naming a file never brings its text, and nested entities never multiply.
TEST(SAXParserTest, EntitiesAreNotExpanded) {
    // mkstemp replaces the X's in place, so path afterwards names the real file for the entity and
    // for unlink.
    char path[] = "/tmp/qn_sax_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "SECRET", 6), 6);
    close(fd);
    const std::string external =
        std::string("<!DOCTYPE a [<!ENTITY e SYSTEM \"file://") + path + "\">]><a>&e;</a>";
    // Fully expanded, c would be 4 b's, so 16 a's, or 160 x's; even one expanded a would show up
    // in the search below.
    const std::string bomb = "<!DOCTYPE a [<!ENTITY a \"xxxxxxxxxx\"><!ENTITY b \"&a;&a;&a;&a;\">"
                             "<!ENTITY c \"&b;&b;&b;&b;\">]><a>&c;</a>";
    const std::string remoteDtd = "<!DOCTYPE a SYSTEM \"http://127.0.0.1:1/x.dtd\"><a>t</a>";
    for (const std::string& xml : {external, bomb, remoteDtd}) {
        Recorder recorder;
        parse(xml, recorder);
        EXPECT_EQ(recorder.events.find("SECRET"), std::string::npos) << xml;
        EXPECT_EQ(recorder.events.find("xxxxxxxxxx"), std::string::npos) << xml;
    }
    unlink(path);
}

TEST(VersionResponseTest, RootDictionaryValues) {
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\"><dict>\n"
        "<key>apk_version</key><string>1.0.0</string>\n"
        "<key>download_names</key><string>a.zip;a.log</string>\n"
        "<key>nested</key><dict><key>latest_version</key><string>no</string></dict>\n"
        "<key>download_size</key><integer>12</integer>\n"
        "<key>apk_url</key><string></string>\n"
        "<key>latest_version</key><string>2.1</string>\n"
        "</dict></plist>";
    VersionResponse response;
    ASSERT_TRUE(parseVersionResponse(body.data(), body.size(), response));
    // Only the root dictionary counts: neither the key nested nor the inner latest_version
    // appears, and the latter does not displace 2.1. The integer stays text, and an empty string
    // keeps its key.
    EXPECT_EQ(response, (VersionResponse{{"apk_version", "1.0.0"},
                                         {"download_names", "a.zip;a.log"},
                                         {"download_size", "12"},
                                         {"apk_url", ""},
                                         {"latest_version", "2.1"}}));
}

TEST(VersionResponseTest, NotAPropertyList) {
    for (const std::string body : {"true", "<html><body>500</body></html>",
                                   "<plist><array/></plist>", "<plist><dict><key>a</key>", ""}) {
        // The entry put in beforehand shows that a failed parse empties the map and leaves no old
        // values behind.
        VersionResponse response{{"stale", "x"}};
        EXPECT_FALSE(parseVersionResponse(body.data(), body.size(), response)) << body;
        EXPECT_TRUE(response.empty());
    }
}
