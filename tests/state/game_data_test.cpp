// The game data store: every key's composition and default, and the balance refresh of setCash.
#include "state/game_data.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/core/engine.hpp"
#include "platform/store/memory_prefs.hpp"

namespace {

class GameDataStore : public ::testing::Test {
  protected:
    // The store and the cash display are both global. Each test starts with its own empty store
    // and no display, so neither a saved value nor a pointer to a destroyed display carries over.
    void SetUp() override {
        kb::installPrefs(store);
        CashDisplay::show(nullptr, {});
    }
    void TearDown() override {
        kb::installPrefs(nullptr);
        CashDisplay::show(nullptr, {});
    }

    std::shared_ptr<kb::MemoryPrefs> store = std::make_shared<kb::MemoryPrefs>();
    // The one GameData object serves all the tests while the store beneath it changes, so it has
    // to look up the installed store at each call and may not keep values of its own.
    GameData& data = GameData::Instance();
};

TEST_F(GameDataStore, FreshInstallDefaults) {
    // Reading through a const reference makes the compiler refuse any getter that is not const.
    const GameData& d = data;
    struct Case {
        const char* what;
        std::function<int()> read;
        int expected;
    };
    const Case cases[] = {
        {"cash", [&] { return d.getCash(); }, 2500},
        {"music", [&] { return d.GetMusic(); }, 1},
        {"sound", [&] { return d.GetSound(); }, 1},
        {"mode", [&] { return d.getMode(); }, 0},
        {"monster", [&] { return d.GetLevelMonster(); }, 0},
        {"minitruck", [&] { return d.GetLevelminiTruck(); }, 0},
        {"truck", [&] { return d.GetLevelEuroTruck(); }, 0},
        {"stars", [&] { return d.getLevelStar(3, 1); }, 0},
        {"xp", [&] { return d.getLevlCash(3, 1); }, 0},
        {"targetCash", [&] { return d.getTargetLevlCash(3, 1); }, 0},
        {"targetStar", [&] { return d.getTargetLevlStar(3, 1); }, 0},
        {"gld", [&] { return d.getLevlGold(3); }, 0},
        {"isPurchased", [&] { return d.GetisPurchased(0, 0); }, 0},
        {"selected", [&] { return d.GetSelectedCar(2); }, 0},
        {"metrialTexture", [&] { return d.getMetrialID(1); }, 0},
        {"EnvironmentID", [&] { return d.GetSelectedEnvironment(4); }, 0},
        {"vehicleType", [&] { return d.GetSelectedvehicleType(4); }, 0},
        {"levelScore", [&] { return d.getLevelScore(4); }, 0},
        {"isfinishlevel", [&] { return d.getisFinishLevel(); }, 0},
        {"quality", [&] { return d.getQualitySeting(); }, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read(), c.expected) << c.what;
    // A default is handed back without being saved. If a read stored it, an untouched key would
    // look like one the player had set.
    EXPECT_TRUE(store->values().empty()) << "reads never write";
}

TEST_F(GameDataStore, ReadsComeFromTheComposedKey) {
    struct Case {
        const char* key;
        std::function<int()> read;
    };
    const GameData& d = data;
    // The numbers follow the name directly, level first and then mode, with no separator: level 10
    // in mode 1 reads Stars101, and level -1 in mode 2 reads Stars-12. Saved games depend on these
    // exact names, so a changed composition would lose the values already stored.
    const Case cases[] = {
        {"Stars101", [&] { return d.getLevelStar(10, 1); }},
        {"xp101", [&] { return d.getLevlCash(10, 1); }},
        {"isPurchased20", [&] { return d.GetisPurchased(2, 0); }},
        {"gld7", [&] { return d.getLevlGold(7); }},
        {"selected3", [&] { return d.GetSelectedCar(3); }},
        {"cash", [&] { return d.getCash(); }},
        {"mode", [&] { return d.getMode(); }},
        {"Stars-12", [&] { return d.getLevelStar(-1, 2); }},
    };
    // Each key gets a different number, from 41 to 48, none of which is a default. A getter that
    // reads a neighbour's key or falls back to its default therefore fails.
    int value = 40;
    for (const Case& c : cases) {
        store->setInt(c.key, ++value);
        EXPECT_EQ(c.read(), value) << c.key;
    }
}

TEST_F(GameDataStore, WritesGoToTheComposedKey) {
    struct Case {
        const char* key;
        std::function<void(int)> write;
    };
    // The value comes last in the setters that take several arguments, except in SetSelectedCar,
    // which takes the car first and the mode second. Swapping the two there would write the car
    // under the wrong mode.
    const Case cases[] = {
        {"targetCash52", [&](int v) { data.setTargetLevlCash(5, 2, v); }},
        {"targetStar52", [&](int v) { data.setTargetLevlStar(5, 2, v); }},
        {"selected1", [&](int v) { data.SetSelectedCar(v, 1); }},
        {"metrialTexture4", [&](int v) { data.setMetrialID(4, v); }},
        {"EnvironmentID12", [&](int v) { data.SetSelectedEnvironment(12, v); }},
        {"vehicleType12", [&](int v) { data.SetSelectedvehicleType(12, v); }},
        {"levelScore12", [&](int v) { data.SetLevelScore(12, v); }},
        {"music", [&](int v) { data.SetMusic(v); }},
        {"sound", [&](int v) { data.SetSound(v); }},
        {"mode", [&](int v) { data.SetMode(v); }},
        {"monster", [&](int v) { data.SetLevelMonster(v); }},
        {"minitruck", [&](int v) { data.SetLevelminiTruck(v); }},
        {"truck", [&](int v) { data.SetLevelEuroTruck(v); }},
        {"isfinishlevel", [&](int v) { data.setisFinishLevel(v); }},
        {"quality", [&](int v) { data.setQualitySetting(v); }},
        {"cash", [&](int v) { data.setCash(v); }},
    };
    int value = 0;
    for (const Case& c : cases) {
        c.write(++value);
        EXPECT_TRUE(store->hasKey(c.key)) << c.key;
        // The fallback of -1 is never written here, so a missing key cannot pass for a stored
        // value.
        EXPECT_EQ(store->getInt(c.key, -1), value) << c.key;
    }
    // Sixteen setters must leave sixteen keys. A setter that also wrote a second key of its own
    // would raise the count, even though its own check above passes.
    EXPECT_EQ(store->values().size(), std::size(cases)) << "each setter writes its one key only";
}

TEST_F(GameDataStore, PurchaseAlwaysStoresThreePerMode) {
    // The call takes no value to store: both arguments go into the key, isPurchased43, and the
    // number written is 3.
    data.SetisPurchased(4, 3);
    EXPECT_EQ(store->getInt("isPurchased43", -1), 3);
    EXPECT_EQ(data.GetisPurchased(4, 3), 3);
    EXPECT_EQ(data.GetisPurchased(4, 0), 0);
    // A 1 placed in the store directly comes back as 1, so a caller of the getter must be ready
    // for values other than 0 and 3.
    store->setInt("isPurchased10", 1);
    EXPECT_EQ(data.GetisPurchased(1, 0), 1) << "the getter returns the raw value";
}

TEST_F(GameDataStore, PaintIsOnePerVehicleWhileChoiceIsPerMode) {
    // Vehicle 2 gets paint 1 under metrialTexture2, with no mode in the key. The chosen car is
    // kept per mode, so choosing car 2 in mode 1 leaves mode 0 at its default.
    data.setMetrialID(2, 1);
    EXPECT_EQ(data.getMetrialID(2), 1);
    EXPECT_FALSE(store->hasKey("metrialTexture20"));
    data.SetSelectedCar(2, 1);
    EXPECT_EQ(data.GetSelectedCar(1), 2);
    EXPECT_EQ(data.GetSelectedCar(0), 0);
}

// The main menu's balance: registers itself when shown and goes with its object.
class Balance : public kb::Component, public CashDisplay {
  public:
    int refreshes = 0;
    int shown = -1;
    // The refresh carries no amount, so the display reads the balance back itself. That works only
    // because setCash stores the new value before it calls this.
    void updateCash() override {
        ++refreshes;
        shown = GameData::Instance().getCash();
    }

  protected:
    // The token lets CashDisplay notice that this object is gone. There is no matching call to
    // unregister when the object is destroyed.
    void onEnabled() override { CashDisplay::show(this, aliveToken()); }
};

TEST_F(GameDataStore, SetCashRefreshesAPresentBalanceOnly) {
    data.setCash(100);  // no menu: nothing to refresh
    EXPECT_EQ(data.getCash(), 100);

    kb::Engine engine;
    // Adding the component to an active object enables it at once, which registers it as the
    // current display.
    Balance* balance = engine.createObject("Main_menu")->addComponent<Balance>();
    data.setCash(2600);
    EXPECT_EQ(balance->refreshes, 1);
    EXPECT_EQ(balance->shown, 2600) << "the store holds the new balance before the refresh";

    engine.destroy(&balance->gameObject());
    // destroy takes effect at the end of the frame, so this change still reaches the display and
    // brings the count to 2.
    data.setCash(2700);
    EXPECT_EQ(balance->refreshes, 2) << "still present until the end of the frame";
    engine.frame(1.0 / 64.0);
    EXPECT_EQ(CashDisplay::current(), nullptr);
    // The display no longer exists at this point. The balance must be stored without calling into
    // it, and the balance pointer may not be used any more.
    data.setCash(2800);
    EXPECT_EQ(data.getCash(), 2800);
}

}  // namespace
