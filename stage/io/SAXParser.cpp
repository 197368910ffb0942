/*
 * Feeds an XML document through libxml2 and passes its events to the delegator. Parsing a file
 * loads its bytes and joins the in-memory path, which builds a parser context, installs the
 * callbacks below and runs it to the end. Each callback finds the SAXParser through the Session on
 * the parse call's stack, rebuilds plain names from libxml2's split ones and calls the static
 * entry points, which forward to the delegator. The strings it receives live only for the duration
 * of the call.
 */
#include "stage/io/SAXParser.h"

#include "stage/io/FileUtils.h"
#include "stage/platform/Log.h"

#include <cstring>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <string>
#include <vector>

namespace stage {
namespace {
const char* const kTag = "SAXParser";

struct Session {
    SAXParser* parser;
    bool reportedError = false;
};

void onError(void* userData, xmlErrorPtr error) {
    auto* session = static_cast<Session*>(userData);
    // One line per document is enough to find the fault; libxml2 may report many.
    if (!error || session->reportedError || error->level < XML_ERR_ERROR)
        return;
    // Also tells parse() that the cause has been logged, so it leaves out its general message.
    // Warnings returned above and do not count.
    session->reportedError = true;
    logPrint(LOG_ERROR, kTag, "line %d: %s", error->line,
             error->message ? error->message : "malformed document");
}

// Joins the parts that namespace-aware parsing separates: prefix "a" and local name "b" give
// "a:b", and a null prefix gives just "b".
std::string qualifiedName(const xmlChar* localname, const xmlChar* prefix) {
    std::string name;
    if (prefix)
        name.append(reinterpret_cast<const char*>(prefix)).append(":");
    return name.append(reinterpret_cast<const char*>(localname));
}

// Without entity substitution libxml2 keeps an "&amp;" of an attribute value as "&#38;"
// (the other predefined references arrive decoded).
std::string attributeValue(const xmlChar* begin, const xmlChar* end) {
    std::string value(reinterpret_cast<const char*>(begin), static_cast<size_t>(end - begin));
    // The search resumes after the inserted '&', so decoded text is not decoded again: "&amp;#38;"
    // in the document arrives as "&#38;#38;" and ends as the literal "&#38;".
    for (size_t at = value.find("&#38;"); at != std::string::npos; at = value.find("&#38;", at + 1))
        value.replace(at, 5, "&");
    return value;
}

void onStartElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar*, int,
                    const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
    // libxml2 hands attributes as (local name, prefix, URI, value, value end) and the
    // delegator wants zero-terminated name and value pairs.
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(attributeCount) * 2);
    for (int i = 0; i < attributeCount; ++i) {
        // Five pointers per attribute. The value is bounded by a[3] and a[4] and has no terminator
        // of its own, hence the copy.
        const xmlChar* const* a = attributes + i * 5;
        texts.push_back(qualifiedName(a[0], a[1]));
        texts.push_back(attributeValue(a[3], a[4]));
    }
    // Pointers are collected only once texts is complete, because a growing vector could move its
    // strings and leave earlier c_str() results dangling. Two attributes give four strings and
    // five pointers, the last one null.
    std::vector<const xmlChar*> atts;
    for (const std::string& text : texts)
        atts.push_back(reinterpret_cast<const xmlChar*>(text.c_str()));
    atts.push_back(nullptr);
    const std::string name = qualifiedName(localname, prefix);
    SAXParser::startElement(static_cast<Session*>(ctx)->parser,
                            reinterpret_cast<const xmlChar*>(name.c_str()),
                            attributeCount ? atts.data() : nullptr);
}

void onEndElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar*) {
    const std::string name = qualifiedName(localname, prefix);
    SAXParser::endElement(static_cast<Session*>(ctx)->parser,
                          reinterpret_cast<const xmlChar*>(name.c_str()));
}

void onText(void* ctx, const xmlChar* s, int len) {
    SAXParser::textHandler(static_cast<Session*>(ctx)->parser, s, len);
}

// Entity declarations are dropped and references to them are neither looked up nor
// expanded: with no entity handlers, libxml2 has nothing to substitute.
xmlSAXHandler makeHandler() {
    xmlSAXHandler handler;
    memset(&handler, 0, sizeof handler);
    // libxml2 calls the namespace-aware element callbacks and the structured error callback only
    // when this marker is set.
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = onStartElement;
    handler.endElementNs = onEndElement;
    handler.characters = onText;
    // CDATA sections reach the delegator as ordinary text.
    handler.cdataBlock = onText;
    handler.serror = onError;
    return handler;
}
} // namespace

bool SAXParser::init(const char* encoding) {
    return !encoding || strcmp(encoding, "UTF-8") == 0 || strcmp(encoding, "utf-8") == 0;
}

bool SAXParser::parse(const char* xmlData, size_t dataLength) {
    // The upper limit keeps the cast to int below from overflowing, since libxml2 takes the length
    // as an int.
    if (!xmlData || dataLength == 0 || dataLength > static_cast<size_t>(INT32_MAX)) {
        logPrint(LOG_ERROR, kTag, "no document to parse");
        return false;
    }
    Session session{this};
    xmlParserCtxtPtr context = xmlCreateMemoryParserCtxt(xmlData, static_cast<int>(dataLength));
    if (!context) {
        logPrint(LOG_ERROR, kTag, "cannot create a parser");
        return false;
    }
    // The context owns a full-size handler; ours replaces its callbacks.
    *context->sax = makeHandler();
    // This pointer comes back as the first argument of the callbacks. The session is a local,
    // which is enough because parsing finishes before this function returns.
    context->userData = &session;
    xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // Restates what the options imply by leaving out XML_PARSE_NOENT and XML_PARSE_DTDLOAD.
    context->replaceEntities = 0;
    context->loadsubset = 0;
    xmlParseDocument(context);
    // Must be read before the context is freed.
    const bool ok = context->wellFormed != 0;
    xmlFreeParserCtxt(context);
    if (!ok && !session.reportedError)
        logPrint(LOG_ERROR, kTag, "document is not well-formed");
    return ok;
}

bool SAXParser::parse(const std::string& file) {
    FileUtils* files = FileUtils::sharedFileUtils();
    std::vector<unsigned char> data;
    if (!files->getFileData(files->fullPathForFilename(file), data))
        return false;
    // An empty file ends in the length check of the other overload and fails there.
    return parse(reinterpret_cast<const char*>(data.data()), data.size());
}

void SAXParser::startElement(void* ctx, const unsigned char* name, const unsigned char** atts) {
    auto* parser = static_cast<SAXParser*>(ctx);
    // Without a delegator the events are dropped and parse() merely tests whether the document is
    // well-formed.
    if (parser->m_pDelegator)
        parser->m_pDelegator->startElement(ctx, reinterpret_cast<const char*>(name),
                                           reinterpret_cast<const char**>(atts));
}

void SAXParser::endElement(void* ctx, const unsigned char* name) {
    auto* parser = static_cast<SAXParser*>(ctx);
    if (parser->m_pDelegator)
        parser->m_pDelegator->endElement(ctx, reinterpret_cast<const char*>(name));
}

void SAXParser::textHandler(void* ctx, const unsigned char* s, int len) {
    auto* parser = static_cast<SAXParser*>(ctx);
    if (parser->m_pDelegator)
        parser->m_pDelegator->textHandler(ctx, reinterpret_cast<const char*>(s), len);
}

} // namespace stage
