// The scripts' text measurement through the real script engine: widths of the desktop's
// FreeType renderer in design units, empty and bad text, and how many characters fit.
#include <gtest/gtest.h>

#include <optional>

#include "EngineFixture.h"
#include "ScriptTestEngine.h"
#include "stage/director/Director.h"
#include "stage/platform/linux/FreeTypeTextRenderer.h"

namespace {

class FontMetricsScriptTest : public stage_test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        stage::TextRenderer::setShared(&m_renderer);
        script.emplace();
    }
    void TearDown() override {
        script.reset();
        stage::TextRenderer::setShared(nullptr);
        EngineFixture::TearDown();
    }
    // The renderer's widths of text as the script prints them: at a font scale, measured
    // at the scaled size and brought back to design units.
    std::string widthsOf(const std::string& text, int size = 20, float fontScale = 1) {
        const std::vector<int> m =
            m_renderer.measureText(text, "Metric", static_cast<int>(size * fontScale));
        std::string out;
        for (size_t i = 0; i < m.size(); ++i) {
            char number[32];
            std::snprintf(number, sizeof number, "%.14g", m[i] / fontScale);
            out += (i ? ", " : "") + std::string(number);
        }
        return out;
    }
    stage::FreeTypeTextRenderer m_renderer{QN_FONT_FILE};
    std::optional<ScriptTestEngine> script;
};

} // namespace

TEST_F(FontMetricsScriptTest, DetailAndContainAnswerInDesignUnits) {
    const char* detail = "local w, h, t = string.ttf_font_detail(%s) "
                         "return table.concat({w, h, unpack(t)}, ', ')";
    auto run = [&](const std::string& args) {
        char code[256];
        std::snprintf(code, sizeof code, detail, args.c_str());
        return script->eval("(function() " + std::string(code) + " end)()");
    };
    EXPECT_EQ(run("'Ab c', 'Metric', 20"), widthsOf("Ab c"));
    // Each bad sequence measures as one replacement character.
    EXPECT_EQ(run("'a\\255', 'Metric', 20"), widthsOf("a\xEF\xBF\xBD"));
    EXPECT_EQ(run("'', 'Metric', 20"), "0, 20");
    EXPECT_EQ(run("nil, 'Metric', 1"), "0, 10");
    EXPECT_EQ(run("'x', 'Metric', 1"), widthsOf("x", 10));
    stage::Director::sharedDirector()->setFontScale(1.5f);
    EXPECT_EQ(run("'Wide', 'Metric', 20"), widthsOf("Wide", 20, 1.5f));
    stage::Director::sharedDirector()->setFontScale(1);

    const std::vector<int> w = m_renderer.measureText("abc", "Metric", 20);
    struct Case {
        double maxWidth;
        int count;
    };
    for (const Case c : {Case{0, 0}, Case{w[2] - 0.5, 0}, Case{double(w[2]), 1},
                         Case{double(w[2] + w[3]), 2}, Case{1e6, 3}}) {
        EXPECT_EQ(script->eval("string.ttf_font_contain('abc', 'Metric', 20, " +
                               std::to_string(c.maxWidth) + ")"),
                  std::to_string(c.count))
            << c.maxWidth;
    }
    EXPECT_EQ(script->eval("string.ttf_font_contain('', 'Metric', 20, 100)"), "0");
}
