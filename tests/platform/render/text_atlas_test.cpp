// Baking glyphs and laying texts out in their rectangles.
#include "platform/render/text_atlas.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/log.hpp"

namespace kb::render {
namespace {

// Checks UTF-8 decoding, glyph baking per size, and text measuring and layout against a real font.
// The Atlas fixture loads the default font and fetches a 32 px face before each of its tests,
// which hand that face to the static measure and layout calls. The decoding and missing-font tests
// do without the fixture, so they still run where the default font is absent.
TEST(TextDecoding, Utf8BecomesCodePointsAndBadBytesAReplacement) {
    EXPECT_EQ(decodeUtf8("Bus"), U"Bus");
    EXPECT_EQ(decodeUtf8("caf\xC3\xA9 \xE2\x82\xAC"
                         "5"),
              U"café €5");
    EXPECT_EQ(decodeUtf8("a\xFFz"), U"a\uFFFDz");
    // A sequence cut short gives one replacement for each leftover byte, so two here rather than
    // one for the whole character.
    EXPECT_EQ(decodeUtf8("cut \xE2\x82"), U"cut \uFFFD\uFFFD");
}

class Atlas : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!atlas.load()) GTEST_SKIP() << "no DejaVu Sans at " << kDefaultFont;
        face = atlas.face(32.0f);
        ASSERT_NE(face, nullptr);
    }
    TextAtlas atlas;
    FontFace* face = nullptr;
};

TEST_F(Atlas, FacesAreBakedPerSizeAndReused) {
    EXPECT_EQ(face->pixelSize, 32);
    // 32.2 shares the 32 px face, so after the request for 12 the atlas holds two faces, not
    // three.
    EXPECT_EQ(atlas.face(32.2f), face);
    EXPECT_NE(atlas.face(12.0f), face);
    EXPECT_EQ(atlas.faces().size(), 2u);
    // Letters, Latin-1 and the euro sign have coverage in the atlas; an unknown one falls back to '?'.
    for (char32_t c : {U'K', U'é', U'€'}) {
        const Glyph* g = face->glyph(c);
        ASSERT_NE(g, nullptr);
        EXPECT_GT(g->u1, g->u0);
    }
    EXPECT_EQ(face->glyph(U'\u4E2D'), face->glyph(U'?'));
}

TEST_F(Atlas, TextsWrapAtSpacesAndCentreInTheirBox) {
    int lines = 0;
    const Vec2 one = TextAtlas::measure(*face, "Park the bus", 32.0f, 1000.0f, &lines);
    EXPECT_EQ(lines, 1);
    TextAtlas::measure(*face, "Park the bus", 32.0f, one.x * 0.6f, &lines);
    EXPECT_EQ(lines, 2);
    TextAtlas::measure(*face, "Park\nthe bus", 32.0f, 1000.0f, &lines);
    EXPECT_EQ(lines, 2);
    // A word wider than the box keeps its line rather than being split.
    TextAtlas::measure(*face, "Passengers", 32.0f, 10.0f, &lines);
    EXPECT_EQ(lines, 1);

    // Half the font size, half the width.
    EXPECT_NEAR(TextAtlas::measure(*face, "Park the bus", 16.0f, 1000.0f, nullptr).x, one.x / 2, 0.01f);

    const auto quads = TextAtlas::layout(*face, "Kerbside", 32.0f, {400.0f, 80.0f});
    ASSERT_EQ(quads.size(), 8u);
    // The bounds start inside out so that the first quad replaces all four.
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const GlyphQuad& q : quads) {
        left = std::min(left, q.min.x);
        right = std::max(right, q.max.x);
        bottom = std::min(bottom, q.min.y);
        top = std::max(top, q.max.y);
    }
    // Quads are placed around the box's centre, so opposite edges cancel out. The sum is twice the
    // offset: 4 allows the ink to sit 2 px off centre.
    EXPECT_NEAR(left + right, 0.0f, 4.0f);
    EXPECT_NEAR(bottom + top, 0.0f, 12.0f);
    EXPECT_GT(top - bottom, 18.0f);
    EXPECT_TRUE(TextAtlas::layout(*face, "   ", 32.0f, {400.0f, 80.0f}).empty());
}

TEST(TextAtlasLoad, AMissingFontOnlyHidesTexts) {
    LogCapture log;
    TextAtlas atlas;
    EXPECT_FALSE(atlas.load("/nonexistent/font.ttf"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "/nonexistent/font.ttf"));
    EXPECT_EQ(atlas.face(24.0f), nullptr);
}

}  // namespace
}  // namespace kb::render
