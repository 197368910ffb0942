/*
 * Carries out the console commands that tune or probe the running game: print limits, typed text,
 * the memory display, test textures and a glyph texture put on screen. A command function pulls
 * its words one by one through getSeparate, and a numeric word has to pass toInt or toFloat before
 * it is used. The textures made by "texture add" stay in one list that later "del" commands and
 * keptTextureCount also work on.
 */
#include "devtools/QnRestrictCommands.h"

#include "devtools/QnRestrictNotify.h"
#include "label_nodes/SharedSplits.h"
#include "stage/director/Director.h"
#include "stage/gl/Texture2D.h"
#include "stage/input/IMEDispatcher.h"
#include "stage/platform/Log.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"
#include "stage/scheduler/Scheduler.h"

#include <GLES2/gl2.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iconv.h>
#include <iterator>
#include <string>
#include <vector>

namespace qnrestrict {
namespace {
const char* const kTag = "QnRestrict";
constexpr int kTextureSide = 512;
constexpr int kProbeTextures = 1000;
constexpr int kDefaultGlyphTexture = 0;

// The list is built on the first call, so it does not depend on the order of static
// initialisation. It holds the reference that new gave for each texture, and "texture del" gives
// that reference back.
std::vector<stage::Texture2D*>& keptTextures() {
    static std::vector<stage::Texture2D*> s_textures;
    return s_textures;
}

// A whole word as an int; false for anything else.
bool toInt(const std::string& word, int* value) {
    if (word.empty())
        return false;
    char* end = nullptr;
    // strtol reports overflow only through errno and does not clear it on success, so an old error
    // would otherwise refuse a good number.
    errno = 0;
    const long n = strtol(word.c_str(), &end, 10);
    // The parse must reach the terminator: "12" passes, "12x" stops at the x and fails. The range
    // test matters where long has 64 bits, since 3000000000 fits there but not in an int.
    if (errno || *end || n < INT_MIN || n > INT_MAX)
        return false;
    *value = static_cast<int>(n);
    return true;
}

bool toFloat(const std::string& word, float* value) {
    if (word.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const float x = strtof(word.c_str(), &end);
    if (errno || *end)
        return false;
    *value = x;
    return true;
}

// Logs at most the first two words; absent ones print as nothing. The strings from getSeparate are
// temporaries that live until the logPrint call is over, so the pointers stay valid in it.
void refused(const char* command, QnRestrictNotify* notify) {
    stage::logPrint(stage::LOG_ERROR, kTag, "%s %s %s: not a command", command,
                    notify->getSeparate(0).c_str(), notify->getSeparate(1).c_str());
}

// The words after the name, as they stood on the command line.
std::string rest(QnRestrictNotify* notify) {
    // There is no word count to loop over; the end is recognised by getSeparate giving "" past the
    // last word.
    std::string text = notify->getSeparate(0);
    for (int i = 1;; ++i) {
        // An empty word at the end is a trailing space; one inside is two spaces in a row.
        const std::string word = notify->getSeparate(i);
        if (word.empty() && notify->getSeparate(i + 1).empty())
            return text;
        text += ' ' + word;
    }
}

// *utf8 is written only when the whole text converts, so a failure leaves the caller's string as
// it was.
bool gbToUtf8(const std::string& text, std::string* utf8) {
    iconv_t convert = iconv_open("UTF-8", "GB18030");
    if (convert == reinterpret_cast<iconv_t>(-1))
        return false;
    // Four bytes of room for each input byte is enough for UTF-8: a two-byte character gets eight
    // and needs at most four. The extra 4 keeps the buffer from being empty for an empty text.
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* to = &out[0];
    size_t outLeft = out.size();
    // iconv also gives -1 for a sequence that is invalid or cut off at the end, so a
    // half-converted text is refused, not passed on.
    const bool ok = iconv(convert, &in, &inLeft, &to, &outLeft) != static_cast<size_t>(-1);
    iconv_close(convert);
    if (!ok)
        return false;
    // outLeft is the unused tail: "abc" gets 16 bytes, leaves 13 and is cut to 3.
    out.resize(out.size() - outLeft);
    *utf8 = out;
    return true;
}

void probeTextures() {
    // 512 x 512 x 4 bytes is 1,048,576, so one upload is 1 MB of pixels and the loop counter can
    // be logged directly as megabytes.
    std::vector<unsigned char> pixels(kTextureSide * kTextureSide * 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    GLuint names[kProbeTextures];
    glGenTextures(kProbeTextures, names);
    int uploaded = 0;
    GLenum error = GL_NO_ERROR;
    for (; uploaded < kProbeTextures; ++uploaded) {
        glBindTexture(GL_TEXTURE_2D, names[uploaded]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureSide, kTextureSide, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels.data());
        error = glGetError();
        // Leaving before the increment keeps the refused texture out of the count.
        if (error != GL_NO_ERROR)
            break;
    }
    if (error != GL_NO_ERROR)
        stage::logPrint(stage::LOG_DEBUG, kTag, "alloc texture left:%dM, err(0x%04x)", uploaded,
                        error);
    else
        stage::logPrint(stage::LOG_DEBUG, kTag, "alloc texture left:%dM", uploaded);
    // The whole array can be deleted even after an early break, because GL ignores names that
    // never became textures.
    glDeleteTextures(kProbeTextures, names);
    glBindTexture(GL_TEXTURE_2D, 0);
}
} // namespace

void limit(QnRestrictNotify* notify) {
    const std::string what = notify->getSeparate(0);
    int n = 0;
    float seconds = 0;
    stage::Director* director = stage::Director::sharedDirector();
    // A known word with a bad number fails its own test, matches no later one and so ends in
    // refused.
    if (what == "director" && toInt(notify->getSeparate(1), &n))
        director->setPrintLimit(n);
    else if (what == "scheduler" && toInt(notify->getSeparate(1), &n))
        director->getScheduler()->setPrintLimit(n);
    else if (what == "speed" && toFloat(notify->getSeparate(1), &seconds))
        director->setTestPeriod(seconds);
    else
        refused("limit", notify);
}

void input(QnRestrictNotify* notify) {
    std::string text;
    if (!gbToUtf8(rest(notify), &text)) {
        stage::logPrint(stage::LOG_ERROR, kTag, "input: not a text of the GB code page");
        return;
    }
    // The length is in UTF-8 bytes, not characters: one three-byte Chinese character counts as 3.
    stage::IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.c_str(),
                                                                 static_cast<int>(text.size()));
}

void memory(QnRestrictNotify* notify) {
    int a = 0, b = 0;
    // The arguments change places: "memory 3 7" calls setMemoryDisplay(7, 3).
    if (toInt(notify->getSeparate(0), &a) && toInt(notify->getSeparate(1), &b) && a != 0 && b != 0)
        stage::Director::sharedDirector()->setMemoryDisplay(b, a);
}

void texture(QnRestrictNotify* notify) {
    const std::string what = notify->getSeparate(0);
    int n = 0;
    std::vector<stage::Texture2D*>& kept = keptTextures();
    if (what == "add" && toInt(notify->getSeparate(1), &n)) {
        for (int i = 0; i < n; ++i) {
            auto* made = new stage::Texture2D();
            if (!made->initWithData(nullptr, stage::kTexture2DPixelFormat_RGBA8888, kTextureSide,
                                    kTextureSide, stage::Size(kTextureSide, kTextureSide))) {
                // Only the failed texture is released; those made before it stay kept. If the
                // third of five fails, i is 2 and two remain for a later "del".
                made->release();
                stage::logPrint(stage::LOG_ERROR, kTag, "texture add: only %d made", i);
                return;
            }
            kept.push_back(made);
        }
    } else if (what == "del" && toInt(notify->getSeparate(1), &n)) {
        // Releases the newest first and stops when the list runs out, so "del 5" with three kept
        // releases three. Zero or a negative n does nothing.
        for (; n > 0 && !kept.empty(); --n) {
            kept.back()->release();
            kept.pop_back();
        }
    } else if (what == "ultimate") {
        probeTextures();
    } else {
        refused("texture", notify);
    }
}

void fontTexture(QnRestrictNotify* notify) {
    std::string font = notify->getSeparate(0);
    if (font.empty())
        font = "Marker Felt";
    int n = kDefaultGlyphTexture;
    // An absent number keeps the default, while a word that is not a number refuses the whole
    // command.
    if (!notify->getSeparate(1).empty() && !toInt(notify->getSeparate(1), &n)) {
        refused("fonttex", notify);
        return;
    }
    // The font's shared glyph textures are numbered in ascending font size.
    stage::TextureSplit* split = nullptr;
    // The range is checked before std::next, since stepping beyond the end is undefined. With
    // three entries, n = 1 takes the second, and n = 3 leaves split null.
    if (const auto* splits = stage::SharedSplits::splitsOf(font);
        splits && n >= 0 && n < static_cast<int>(splits->size()))
        split = std::next(splits->begin(), n)->second;
    stage::Scene* scene = stage::Director::sharedDirector()->getRunningScene();
    if (!split) {
        stage::logPrint(stage::LOG_DEBUG, kTag, "fonttex: %s has no shared glyph texture %d",
                        font.c_str(), n);
        return;
    }
    if (!scene) {
        stage::logPrint(stage::LOG_DEBUG, kTag, "fonttex: no running scene to show it in");
        return;
    }
    stage::Sprite* sprite = stage::Sprite::createWithTexture(split->getTexture());
    // Anchor (0, 1) is the sprite's own top-left corner, so placing it at the window's full height
    // makes it hang down from the top edge.
    sprite->setAnchorPoint(stage::Point(0, 1));
    sprite->setPosition(stage::Point(0, stage::Director::sharedDirector()->getWinSize().height));
    // Nothing here takes an earlier sprite away, so repeating the command adds another one.
    scene->addChild(sprite, 10);
}

size_t keptTextureCount() {
    return keptTextures().size();
}

} // namespace qnrestrict
