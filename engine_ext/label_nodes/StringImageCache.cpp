/*
 * Turns a string into an array of glyph frames, rendering only the characters its font's map
 * lacks. The missing ones are drawn together into one image, split into frames that are stored by
 * glyph key, and the result is then read entirely from the map. The cache owns one reference to
 * each frame and image, so a retain count of 1 means that nobody else uses it.
 */
#include "label_nodes/StringImageCache.h"

#include <set>

#include "label_nodes/FontCache.h"
#include "label_nodes/GlyphKey.h"
#include "stage/io/Utf8.h"
#include "stage/platform/Log.h"

namespace stage {

namespace {
const char* const kTag = "StringImageCache";

size_t imageBytes(const Image* image) {
    return static_cast<size_t>(image->getWidth()) * image->getHeight() * 4;
}
} // namespace

size_t StringImageCache::s_bytesUsed = 0;
size_t StringImageCache::s_limit = 1048576;

StringImageCache* StringImageCache::shared() {
    static StringImageCache* cache = new StringImageCache();
    return cache;
}

ImageArray* StringImageCache::addStringImage(const char32_t* codes, const char* fontName,
                                             float fontSize) {
    std::map<uint32_t, ImageFrame*>& frames = m_fonts[std::string(fontName ? fontName : "") + "__"];
    std::u32string input;
    for (const char32_t* c = codes; c && *c; ++c)
        input.push_back(*c);

    std::u32string missing;
    std::set<uint32_t> missingKeys;
    // The set keeps a repeated character from being rendered twice: for "abca" with b cached,
    // missing becomes "ac".
    for (char32_t c : input) {
        const uint32_t key = glyphKey(c, fontSize);
        if (!frames.count(key) && missingKeys.insert(key).second)
            missing.push_back(c);
    }
    if (!missing.empty()) {
        Image* image = new Image();
        // Rendering takes the size cut to an integer, while the key is made from the float: 18.5
        // is drawn at 18.
        image->initWithStringDetail(utf32ToUtf8(missing), fontName ? fontName : "",
                                    static_cast<int>(fontSize));
        m_images.push_back(image);
        s_bytesUsed += imageBytes(image);
        std::vector<int> widths(missing.size());
        for (size_t k = 0; k < missing.size(); ++k) {
            // Frame k belongs to missing[k], so the order of missing must not change after
            // rendering.
            ImageFrame* frame = ImageFrame::create(image, static_cast<int>(k));
            frame->retain();
            frames[glyphKey(missing[k], fontSize)] = frame;
            widths[k] = frame->getWidth();
        }
        // What was rendered is measured too (a failed rendering measured nothing).
        if (image->getSubData())
            FontCache::sharedCache()->measureResult(missing.c_str(), fontName,
                                                    static_cast<int>(fontSize), widths.data(),
                                                    static_cast<float>(image->getHeight()));
    }

    ImageArray* result = ImageArray::create();
    for (char32_t c : input)
        result->addObject(frames[glyphKey(c, fontSize)]);
    // Comes after the lookups above, because the clean-up may erase entries that they rely on.
    enforceLimit();
    return result;
}

void StringImageCache::enforceLimit() {
    if (s_bytesUsed <= s_limit)
        return;
    const size_t before = s_bytesUsed;
    cleanUnusedImage();
    logPrint(LOG_INFO, kTag, "string image limit exceed! release from %dk to %dk!",
             static_cast<int>(before >> 10), static_cast<int>(s_bytesUsed >> 10));
    // With the limit at 1048576 the threshold is 838860, so 900000 bytes left after cleaning
    // double the limit to 2097152. The margin avoids a clean-up on nearly every later call.
    if (s_limit * 4 / 5 < s_bytesUsed) {
        s_limit *= 2;
        logPrint(LOG_INFO, kTag, "string image limit expand! new limit %dk!",
                 static_cast<int>(s_limit >> 10));
    }
}

void StringImageCache::cleanUnusedImage() {
    for (auto& font : m_fonts) {
        for (auto it = font.second.begin(); it != font.second.end();) {
            if (it->second->retainCount() == 1) {
                it->second->release();
                it = font.second.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Images follow the frames, so any reference given up by a frame released above no longer
    // counts.
    for (auto it = m_images.begin(); it != m_images.end();) {
        if ((*it)->retainCount() == 1) {
            // The size is read from the image, so it must be subtracted before the release.
            s_bytesUsed -= imageBytes(*it);
            (*it)->release();
            it = m_images.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace stage
