// The garage: bus selection opening owned vehicles, the paint buttons and the paint swapped into each
// mesh's slot, paint shared by every mode, the play button's rotation of environment scenes kept on the
// real SQLite store across a restart, and the vehicle loader.

#include <filesystem>

#include "level/vehicle_loader.hpp"
#include "menus/menu_fixture.hpp"
#include "platform/store/sqlite_prefs.hpp"
#include "platform/store/temp_dir.hpp"

namespace {

using progression::GaragePanels;
using progression::MenuTest;

class GarageTest : public MenuTest {
  protected:
    // The paint material in the painted slot of vehicle i's garage model.
    kb::MaterialRef paintOf(const GaragePanels& g, int i) const {
        // Slot 1 carries the paint; slot 0 is the glass, which a change of paint must leave alone.
        return g.models[static_cast<std::size_t>(i)]->mesh[0]->getComponent<kb::MeshRenderer>()->materials[1];
    }
};

TEST_F(GarageTest, FreshInstallOpensOnlyTheFirstBusWithPaintZeroChosen) {
    GaragePanels g = garagePanels(3);
    frame();
    // The panel is opened after the frame, and the buttons and locks are checked straight away, so
    // opening it is what brings them up to date with the saved purchases.
    g.selection->gameObject().setActive(true);
    busSelection& s = *g.selection;
    EXPECT_EQ(GameData::Instance().GetisPurchased(0, 0), 3);
    EXPECT_TRUE(s.buses[0]->interactable);
    EXPECT_EQ(s.buses[0]->gameObject().getComponent<kb::Image>()->sprite, unlocked);
    EXPECT_FALSE(s.locks[0]->activeSelf());
    for (int i : {1, 2}) {
        EXPECT_FALSE(s.buses[static_cast<std::size_t>(i)]->interactable) << i;
        EXPECT_TRUE(s.locks[static_cast<std::size_t>(i)]->activeSelf()) << i;
    }
    s.lockClickInfo();
    EXPECT_TRUE(s.infoPanel->activeSelf());

    // Choosing a bus hands over from the selection to the garage in one call: the panels and
    // cameras swap, the chosen model shows, and busTexture::instance moves to that model so the
    // paint buttons act on it.
    s.selectBus(0);
    EXPECT_TRUE(g.garage->gameObject().activeSelf());
    EXPECT_FALSE(s.gameObject().activeSelf());
    EXPECT_FALSE(s.BGCamera->activeSelf());
    EXPECT_TRUE(s.drageCamera->activeSelf());
    EXPECT_TRUE(s.vehicleObj->activeSelf());
    EXPECT_TRUE(s.busModel[0]->activeSelf());
    EXPECT_FALSE(s.busModel[1]->activeSelf());
    EXPECT_EQ(busTexture::instance.get(), g.models[0]);
    EXPECT_EQ(g.garage->skin1->sprite, chosen);
    EXPECT_EQ(g.garage->skin2->sprite, other);
    EXPECT_EQ(paintOf(g, 0), paints[0]);
}

TEST_F(GarageTest, OwnedVehiclesOfTheCurrentModeOpen) {
    GameData& data = GameData::Instance();
    // Purchases are kept per vehicle and mode. Vehicle 2 is bought in mode 0 and vehicle 1 in mode
    // 3, so in mode 3 vehicle 1 opens and vehicle 2 stays locked. Vehicle 0 reads as owned there
    // without being bought.
    data.SetisPurchased(2, 0);
    data.SetisPurchased(1, 3);
    data.SetMode(3);
    GaragePanels g = garagePanels(3);
    frame();
    g.selection->gameObject().setActive(true);
    EXPECT_TRUE(g.selection->buses[1]->interactable);
    EXPECT_FALSE(g.selection->buses[2]->interactable);
    EXPECT_EQ(data.GetisPurchased(0, 3), 3);
}

TEST_F(GarageTest, ChangingPaintSwapsTheSlotRecordsItAndTheStoreShowsItInAnyMode) {
    GaragePanels g = garagePanels(3);
    progression::StorePanel shop = storePanel({0, 10, 20});
    frame();
    GameData::Instance().SetisPurchased(2, 0);
    g.selection->gameObject().setActive(true);
    g.selection->selectBus(2);
    // One call swaps the material on the shown model, records the choice for the vehicle and moves
    // the chosen sprite to the second button. The saved paint is looked up by vehicle alone, with
    // no mode, which is why the store below shows it in modes 0 and 2 alike.
    g.garage->changeBusTexture(1);
    EXPECT_EQ(paintOf(g, 2), paints[1]);
    EXPECT_EQ(g.models[2]->mesh[0]->getComponent<kb::MeshRenderer>()->materials[0]->name, "glass");
    EXPECT_EQ(GameData::Instance().getMetrialID(2), 1);
    EXPECT_EQ(g.garage->skin1->sprite, other);
    EXPECT_EQ(g.garage->skin2->sprite, chosen);
    g.garage->changeBusTexture(7);  // no such paint: the buttons stay
    EXPECT_EQ(g.garage->skin2->sprite, chosen);
    EXPECT_EQ(paintOf(g, 2), paints[1]);
    // Chooses a real paint once more, so the checks below start from a known saved value after the
    // call with an index that has no paint.
    g.garage->changeBusTexture(1);
    g.garage->gameObject().setActive(false);

    for (int mode : {0, 2}) {
        GameData::Instance().SetMode(mode);
        shop.store->gameObject().setActive(true);
        shop.store->SelectedCar(2);
        EXPECT_EQ(shop.paints->skin1->sprite, other) << mode;
        EXPECT_EQ(shop.paints->skin2->sprite, chosen) << mode;
        // Vehicle 0 was never repainted, so its first button must be marked again. This catches a
        // store that keeps the previous vehicle's buttons.
        shop.store->SelectedCar(0);
        EXPECT_EQ(shop.paints->skin1->sprite, chosen) << mode;
        shop.store->gameObject().setActive(false);
    }

    // A model that shows later picks up the saved paint of the chosen vehicle.
    g.models[2]->gameObject().setActive(false);
    // Overwriting the slot makes the reload visible; otherwise the paint from before would still
    // be there and the check would pass by itself. CarIndex is set before the model is shown
    // because the saved paint is looked up for the chosen vehicle.
    g.models[2]->mesh[0]->getComponent<kb::MeshRenderer>()->materials[1] = kb::makeMaterial("factory");
    GlobalConstant::CarIndex = 2;
    g.models[2]->gameObject().setActive(true);
    EXPECT_EQ(paintOf(g, 2), paints[1]);
}

TEST_F(GarageTest, FourPlaysVisitTheFourEnvironmentsAndTheRotationSurvivesARestart) {
    kb::test::TempDir dir;
    const auto file = dir.path / kb::SqlitePrefs::kFileName;
    std::vector<std::string> visited;
    auto play = [&](int times) {
        for (int i = 0; i < times; ++i) {
            // A new store object on the same file and a new engine stand in for a restart, so the
            // rotation can carry over through the file alone.
            auto prefs = std::make_shared<kb::SqlitePrefs>(file);  // a new run of the process
            kb::installPrefs(prefs);
            kb::Engine e;
            e.scenes().add("Menu", [](kb::Engine& en) {
                kb::GameObject* panel = en.createObject("Garage");
                panel->addComponent<garegeTexture>();
                kb::GameObject* loading = en.createObject("Loading", panel);
                loading->setActive(false);
                panel->getComponent<garegeTexture>()->loading = loading;
                panel->getComponent<garegeTexture>()->skin1 = panel->addComponent<kb::Image>();
                panel->getComponent<garegeTexture>()->skin2 = panel->addComponent<kb::Image>();
            });
            // The environment scenes build nothing and just note their name when loaded, which
            // gives the order of visits.
            for (const char* name : kEnvironmentScenes)
                e.scenes().add(name, [&visited, name](kb::Engine&) { visited.push_back(name); });
            e.loadScene("Menu");
            e.frame(progression::kFrame);
            e.findObjectOfType<garegeTexture>()->loadScene();
            // The scene change comes about five seconds after the play button: at 4.9 s the menu
            // is still active, and the further 0.2 s goes past the delay.
            e.runFor(4.9, progression::kFrame);
            EXPECT_TRUE(e.activeSceneName() == "Menu");
            e.runFor(0.2, progression::kFrame);
            // Pending writes must reach the file before the next pass opens it. The fixture's
            // store is then installed again before this pass's engine and prefs are destroyed.
            prefs->flush();
            kb::installPrefs(store);
        }
    };
    play(2);
    play(3);
    EXPECT_EQ(visited, (std::vector<std::string>{"Day", "Night", "Autumn", "Snow", "Day"}));
    // The saved value is the index of the next scene. The fifth play wraps round to Day at index
    // 0, which leaves 1, the index of Night.
    EXPECT_EQ(kb::SqlitePrefs(file).getInt("SceneNo", -1), 1);
}

TEST_F(GarageTest, PlayShowsLoadingAndStopsTheMenuMusicAtOnce) {
    GaragePanels g = garagePanels(1);
    frame();
    g.garage->gameObject().setActive(true);
    g.garage->loadScene();
    // No frame runs between loadScene() and these checks, so both effects must happen inside the
    // call itself, ahead of the delayed scene change. The music is stopped by disabling its
    // source.
    EXPECT_TRUE(g.garage->loading->activeSelf());
    EXPECT_FALSE(g.music->getComponent<kb::AudioSource>()->enabled());
}

TEST_F(GarageTest, ADamagedRotationValueStartsAgainFromDay) {
    std::vector<std::string> visited;
    for (const char* name : kEnvironmentScenes)
        engine.scenes().add(name, [&visited, name](kb::Engine&) { visited.push_back(name); });
    // 9 lies outside the four scenes. The rotation must fall back to index 0 and save 1
    // afterwards, just as on a first play.
    store->setInt("SceneNo", 9);
    GaragePanels g = garagePanels(1);
    frame();
    g.garage->gameObject().setActive(true);
    g.garage->loadScene();
    engine.runFor(5.2, progression::kFrame);
    EXPECT_EQ(visited, (std::vector<std::string>{"Day"}));
    EXPECT_EQ(store->getInt("SceneNo"), 1);
}

// A level scene whose vehicle templates note which one was made.
class VehicleLoaderTest : public MenuTest {
  protected:
    VehicleLoader* loader(bool force, int index, kb::Vec3 at) {
        kb::GameObject* o = engine.createObject("VehicleLoader");
        // Kept inactive while its fields are filled, because the loader spawns as soon as it is
        // activated. Callers therefore activate it themselves when the global state is ready.
        o->setActive(false);
        o->setPosition(at);
        auto* l = o->addComponent<VehicleLoader>();
        for (int i = 0; i < 5; ++i)
            l->Vehicle.push_back([i](kb::GameObject& root) { root.setName("Vehicle" + std::to_string(i)); });
        l->isCarIndex = force;
        l->carIndex = index;
        return l;
    }
    // The templates set a name but no tag, so finding a vehicle here also shows that the loader
    // tagged it.
    std::vector<kb::GameObject*> players() const { return engine.findAllWithTag("Player"); }
};

TEST_F(VehicleLoaderTest, ForcedIndexSpawnsThatVehicleWhateverWasChosen) {
    GlobalConstant::CarIndex = 1;
    VehicleLoader* l = loader(true, 3, {4.0f, 0.0f, 9.0f});
    l->gameObject().setActive(true);
    ASSERT_EQ(players().size(), 1u);
    EXPECT_EQ(players()[0]->name(), "Vehicle3");
    EXPECT_EQ(players()[0]->position(), (kb::Vec3{4.0f, 0.0f, 9.0f}));
    // The forced index also replaces the player's choice of 1, so later readers of CarIndex see
    // the vehicle that was really spawned.
    EXPECT_EQ(GlobalConstant::CarIndex, 3);
}

TEST_F(VehicleLoaderTest, ChosenVehicleWithoutOverrideAndNoSecondPlayer) {
    GlobalConstant::CarIndex = 2;
    // With the override off, the loader's own index 3 is ignored and vehicle 2 comes from
    // CarIndex.
    VehicleLoader* l = loader(false, 3, {});
    l->gameObject().setActive(true);
    ASSERT_EQ(players().size(), 1u);
    EXPECT_EQ(players()[0]->name(), "Vehicle2");

    // An existing player blocks the spawn but not the override: the vehicle count stays at 1 while
    // CarIndex still becomes 4.
    loader(true, 4, {})->gameObject().setActive(true);  // a "Player" is there already
    EXPECT_EQ(players().size(), 1u);
    EXPECT_EQ(GlobalConstant::CarIndex, 4);
}

}  // namespace
