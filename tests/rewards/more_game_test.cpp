// The more-games cache: it starts the fetch, and after its loading time downloads one picture per
// stored address from a real local server into the matching slot.
#include <map>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include "platform/net/image_download.hpp"
#include "platform/store/prefs.hpp"
#include "prompt_fixture.hpp"
#include "rewards/more_game.hpp"
#include "rewards/tarvo_data_connector.hpp"
#include "support/local_server.hpp"
#include "support/png_bomb.hpp"

namespace {

// Runs the picture cache against a local HTTP server that makes its PNGs on request. A test stores
// comma-separated addresses in the prefs, creates the cache and runs frames until its eight
// seconds of game time are over. The downloads then finish in real time, so results are awaited by
// polling rather than by a fixed number of frames. Decoded pictures reach a sink that notes their
// size by sprite name, while failures are read from the log. The slots and links are static and
// are emptied before a test starts.
std::string png(int w, int h) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w * h * 4), 200);
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<std::size_t>(size));
        },
        &out, w, h, 4, pixels.data(), w * 4);
    return out;
}

void routes(httplib::Server& s) {
    // The size is read from the address: /img/4x2.png answers with a picture 4 wide and 2 high, so
    // a test can tell pictures apart by their dimensions.
    s.Get(R"(/img/(\d+)x(\d+)\.png)", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(png(std::stoi(req.matches[1]), std::stoi(req.matches[2])), "image/png");
    });
    // The header claims a PNG but the body is HTML, so a refusal has to come from the bytes and
    // not from the content type.
    s.Get("/img/not-a-picture.png", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html>moved</html>", "image/png");
    });
    s.Get(R"(/bomb/(\d+)\.png)", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(kb::test::pngBomb(std::stoul(req.matches[1])), "image/png");
    });
    s.Get("/img/truncated.png", [](const httplib::Request&, httplib::Response& res) {
        const std::string whole = png(64, 64);
        // Half of a real PNG keeps a valid signature at its start, so this gets past a check of
        // the first bytes and fails only in decoding.
        res.set_content(whole.substr(0, whole.size() / 2), "image/png");
    });
    s.Get("/img/wrong-type.png", [](const httplib::Request&, httplib::Response& res) {
        // The length 14 is given because the data contains zero bytes. Built from the literal
        // alone, the string would end at the first of them, after 7 bytes.
        res.set_content(std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14), "image/png");
    });
}

class MoreGameTest : public prompts::PromptTest {
  protected:
    MoreGameTest() {
        kb::net::setPictureSink(
            [this](const std::string& name, int w, int h, std::vector<std::uint8_t> rgba) {
                // Four bytes per pixel: a 4x2 picture must arrive as 32 bytes.
                EXPECT_EQ(rgba.size(), static_cast<std::size_t>(w * h * 4));
                published[name] = std::to_string(w) + "x" + std::to_string(h);
            });
        MoreGame::moreGameImage.clear();
        MoreGame::MoreGameLinks.clear();
    }
    // The sink holds a pointer to this fixture, so it must be removed before the members it writes
    // to are destroyed.
    ~MoreGameTest() override { kb::net::setPictureSink(nullptr); }

    // Store the prefs before calling this, as the tests do. It already runs one frame, which
    // counts towards the loading time.
    MoreGame* cache() {
        kb::GameObject* o = engine.createObject("MoreGame");
        o->addComponent<TarvoDataConnector>();  // not configured: it fetches nothing
        auto* m = o->addComponent<MoreGame>();
        frames(1);
        return m;
    }
    // Polls until at least n slots hold a sprite, and gives false if that takes more than ten real
    // seconds. Empty slots are not counted, so it works with failed downloads in between.
    bool slotsFilled(std::size_t n) {
        return framesUntil([&] {
            std::size_t filled = 0;
            for (const auto& s : MoreGame::moreGameImage) filled += s ? 1 : 0;
            return filled >= n;
        });
    }

    support::LocalServer server{routes};
    std::map<std::string, std::string> published;
};

TEST_F(MoreGameTest, ThreeAddressesFillSlotsZeroOneAndTwoAfterTheLoadingTime) {
    kb::prefs().setString("MoreGamesLinks", "https://a/1,https://a/2,https://a/3");
    kb::prefs().setString("MoreGameImageLink", server.url("/img/4x2.png") + "," + server.url("/img/8x8.png") +
                                                   "," + server.url("/img/1x3.png"));
    MoreGame* m = cache();
    EXPECT_EQ(MoreGame::instance.get(), m);
    // Eight seconds are 512 frames of 1/64 s. With the frame run by cache(), 511 have passed here
    // and nothing may have started; the next two bring it to 513, just past the limit.
    frames(8 * 64 - 2);
    EXPECT_TRUE(MoreGame::moreGameImage.empty());
    frames(2);
    EXPECT_EQ(MoreGame::MoreGameLinks,
              (std::vector<std::string>{"https://a/1", "https://a/2", "https://a/3"}));
    // The list has its full length as soon as the downloads start, with the pictures filling in
    // later. Its size therefore says nothing about how many have arrived.
    ASSERT_EQ(MoreGame::moreGameImage.size(), 3u);
    EXPECT_EQ(log.count("ImageURL:"), 3);
    ASSERT_TRUE(slotsFilled(3));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(MoreGame::moreGameImage[i]->name, MoreGame::spriteName(i));
    // The three sizes differ, so a picture put in the wrong slot would show up here, in whatever
    // order the answers came.
    EXPECT_EQ(published, (std::map<std::string, std::string>{{MoreGame::spriteName(0), "4x2"},
                                                             {MoreGame::spriteName(1), "8x8"},
                                                             {MoreGame::spriteName(2), "1x3"}}));
}

TEST_F(MoreGameTest, AnEmptyListStartsNoDownload) {
    kb::prefs().setString("MoreGameImageLink", "");
    cache();
    // Nine seconds, one more than the loading time, so a download that was going to start would
    // have done so.
    frames(9 * 64);
    EXPECT_TRUE(MoreGame::moreGameImage.empty());
    EXPECT_EQ(log.count("ImageURL:"), 0);
}

TEST_F(MoreGameTest, AFailedOrUndecodablePictureLeavesItsSlotEmptyAndSaysWhy) {
    // The double comma makes an empty entry at index 2. The five slots are thus HTML, a missing
    // page, an empty address, a picture 1025 wide, and a good one.
    kb::prefs().setString("MoreGameImageLink",
                          server.url("/img/not-a-picture.png") + "," + server.url("/missing.png") + ",," +
                              server.url("/img/1025x1.png") + "," + server.url("/img/2x2.png"));
    cache();
    frames(8 * 64);
    ASSERT_TRUE(slotsFilled(1));
    // The failures and the good picture can finish in any order, so both are waited for before the
    // slots are examined.
    ASSERT_TRUE(framesUntil([&] { return log.count("left empty") == 4; }));
    ASSERT_EQ(MoreGame::moreGameImage.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(MoreGame::moreGameImage[i]) << i;
    EXPECT_TRUE(MoreGame::moreGameImage[4]);
    EXPECT_TRUE(
        log.contains(kb::LogLevel::Warning, "More-games picture 0 left empty: not a PNG or JPEG picture"));
    EXPECT_TRUE(log.contains(kb::LogLevel::Warning, "More-games picture 1 left empty: HTTP 404"));
    // An empty address still takes a slot and gets its own warning. If it were dropped, the later
    // pictures would move down by one and no longer match their links.
    EXPECT_TRUE(log.contains(kb::LogLevel::Warning, "More-games picture 2 left empty: Refused to fetch"));
    // The picture is only 1025 pixels in all, so it is its width that gets it refused, not its
    // amount of data.
    EXPECT_TRUE(
        log.contains(kb::LogLevel::Warning, "More-games picture 3 left empty: the picture is 1025x1"));
}

TEST_F(MoreGameTest, PictureBombsAndBrokenPicturesLeaveTheirSlotsEmpty) {
    // A case's position in this table is also its slot number, which the loop below uses to build
    // the expected warning.
    const struct {
        std::string path;
        const char* warning;
    } cases[] = {
        {"/bomb/500000.png",
         "the picture's compressed data inflates past the 4195328 bytes its size allows (a decompression "
         "bomb)"},
        {"/bomb/4000000.png",
         "the picture's compressed data inflates past the 4195328 bytes its size allows (a decompression "
         "bomb)"},
        {"/img/truncated.png", "the picture could not be decoded"},
        {"/img/wrong-type.png", "not a PNG or JPEG picture"},
    };
    std::string list;
    // The comma goes in front of an address only when the list already has one, so no empty entry
    // slips in and shifts the slots.
    for (const auto& c : cases) list += (list.empty() ? "" : ",") + server.url(c.path);
    // A good picture comes last to show that four failures before it do not stop the rest of the
    // list.
    kb::prefs().setString("MoreGameImageLink", list + "," + server.url("/img/2x2.png"));
    cache();
    frames(8 * 64);
    ASSERT_TRUE(framesUntil([&] { return log.count("left empty") == 4; }));
    ASSERT_TRUE(slotsFilled(1));
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FALSE(MoreGame::moreGameImage[i]) << cases[i].path;
        EXPECT_TRUE(log.contains(kb::LogLevel::Warning, "More-games picture " + std::to_string(i) +
                                                            " left empty: " + cases[i].warning))
            << cases[i].path;
    }
    EXPECT_TRUE(MoreGame::moreGameImage[4]);
}

TEST_F(MoreGameTest, ALongListLoadsOnlyTheFirstPictures) {
    std::string list;
    for (std::size_t i = 0; i < MoreGame::kMaxPictures + 6; ++i)
        list += (i ? "," : "") + server.url("/img/1x1.png");
    kb::prefs().setString("MoreGameImageLink", list);
    cache();
    frames(8 * 64);
    // The warning gives the limit as 24, so the list has 30 addresses. All 30 get a slot, but only
    // 24 downloads are started.
    EXPECT_EQ(MoreGame::moreGameImage.size(), MoreGame::kMaxPictures + 6);
    EXPECT_EQ(log.count("ImageURL:"), static_cast<int>(MoreGame::kMaxPictures));
    EXPECT_TRUE(log.contains(kb::LogLevel::Warning, "the first 24 are loaded"));
    ASSERT_TRUE(slotsFilled(MoreGame::kMaxPictures));
}

TEST_F(MoreGameTest, ItSurvivesSceneChangesAndItsDownloadsStillArrive) {
    engine.scenes().add("Boot", [](kb::Engine&) {});
    engine.scenes().add("Menu", [](kb::Engine&) {});
    engine.loadScene("Boot");
    frames(1);
    kb::prefs().setString("MoreGameImageLink", server.url("/img/2x2.png"));
    // The reference turns false if the object is destroyed, so it can be tested after the scene
    // change, where a plain pointer could dangle.
    kb::Ref<MoreGame> m(cache());
    // The scene changes one frame after the cache was made, long before its loading time ends. The
    // download therefore starts and arrives under Menu.
    engine.loadScene("Menu");
    frames(8 * 64);
    ASSERT_TRUE(m);
    ASSERT_TRUE(slotsFilled(1));
}

TEST(MoreGameLists, CommasSplitWithEmptyEntriesKept) {
    using V = std::vector<std::string>;
    // Empty text gives no entries at all, not one empty entry. Otherwise there is one entry more
    // than there are commas: ",a,," has three commas and gives four. Spaces are kept.
    EXPECT_EQ(MoreGame::splitList(""), V{});
    EXPECT_EQ(MoreGame::splitList("a"), V{"a"});
    EXPECT_EQ(MoreGame::splitList("a,b"), (V{"a", "b"}));
    EXPECT_EQ(MoreGame::splitList(" a , b"), (V{" a ", " b"}));
    EXPECT_EQ(MoreGame::splitList(",a,,"), (V{"", "a", "", ""}));
}

}  // namespace
