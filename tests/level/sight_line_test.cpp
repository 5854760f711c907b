// Scenery between the camera and the bus fades while it blocks the view, and only that: low pieces,
// pieces off the line and meshes someone else switched off are left as they are.

#include "platform/vehicle/sight_line.hpp"

#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "platform/media/render_model.hpp"

namespace {

class SightLineTest : public ::testing::Test {
  protected:
    SightLineTest() {
        engine.createObject("Bus")->setTag("Player");
        city = engine.createObject("City");
        camera = engine.createObject("Camera");
        camera->setPosition({0.0f, 5.0f, -20.0f});
        sight = camera->addComponent<kb::SightLine>();
        sight->scenery = city;
    }
    kb::MeshRenderer* piece(const char* name, kb::Vec3 at, kb::Vec3 size) {
        kb::GameObject* o = engine.createObject(name, city);
        o->setPosition(at);
        auto* m = o->addComponent<kb::MeshRenderer>();
        m->size = size;
        m->setMaterial(kb::makeMaterial(name));
        return m;
    }
    void frame() { engine.frame(1.0 / 60.0); }
    static bool faded(const kb::MeshRenderer* m) { return m->material()->color().a < 0.5f; }

    kb::Engine engine;
    kb::GameObject* city = nullptr;
    kb::GameObject* camera = nullptr;
    kb::SightLine* sight = nullptr;
};

TEST_F(SightLineTest, FadesWhatBlocksTheViewAndBringsItBackOnceClear) {
    kb::MeshRenderer* building = piece("Building", {0.0f, 5.0f, -10.0f}, {6.0f, 10.0f, 2.0f});
    const kb::MaterialRef own = building->material();
    kb::MeshRenderer* kerb = piece("Kerb", {0.0f, 0.1f, -2.0f}, {6.0f, 0.2f, 1.0f});
    kb::MeshRenderer* aside = piece("Tree", {12.0f, 3.0f, -10.0f}, {2.0f, 6.0f, 2.0f});
    kb::MeshRenderer* switchedOff = piece("Sign", {0.0f, 3.0f, -15.0f}, {2.0f, 4.0f, 0.5f});
    switchedOff->setEnabled(false);
    frame();
    EXPECT_TRUE(faded(building));
    EXPECT_EQ(own->color().a, 1.0f);  // a copy fades, not the material itself
    EXPECT_FALSE(faded(kerb));
    EXPECT_FALSE(faded(aside));
    EXPECT_EQ(sight->fadedCount(), 1u);

    // Seen from the side the line is clear: the building gets its own material back, the other
    // switch-off stays.
    camera->setPosition({30.0f, 5.0f, 0.0f});
    frame();
    EXPECT_EQ(building->material(), own);
    EXPECT_FALSE(switchedOff->enabled());
    EXPECT_EQ(sight->fadedCount(), 0u);

    // A piece moved into the way is found at its new pose within half a second (scenery is read
    // again now and then); switching the rig off brings everything back.
    aside->gameObject().setPosition({15.0f, 3.0f, 0.0f});
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_TRUE(faded(aside));
    sight->setEnabled(false);
    EXPECT_FALSE(faded(aside));

    // With no fade, blockers are switched off instead and on again after.
    sight->fadeAlpha = 0.0f;
    sight->setEnabled(true);
    frame();
    EXPECT_FALSE(aside->enabled());
    camera->setPosition({0.0f, 5.0f, 30.0f});
    frame();
    EXPECT_TRUE(aside->enabled());
}

TEST(SightLineGeometry, SegmentAgainstBox) {
    const kb::Mat4 identity{1.0f};
    const kb::Vec3 half{1.0f, 1.0f, 1.0f};
    EXPECT_TRUE(kb::SightLine::crosses(identity, half, {-5, 0, 0}, {5, 0, 0}));
    EXPECT_FALSE(kb::SightLine::crosses(identity, half, {-5, 2, 0}, {5, 2, 0}));   // above
    EXPECT_FALSE(kb::SightLine::crosses(identity, half, {-5, 0, 0}, {-2, 0, 0}));  // stops short
    EXPECT_TRUE(kb::SightLine::crosses(identity, half, {0, 0, 0}, {0, 0, 0.5f}));  // starts inside
    EXPECT_TRUE(kb::SightLine::crosses(identity, half, {-3, -3, 0}, {3, 3, 0}));   // diagonal
}

}  // namespace
