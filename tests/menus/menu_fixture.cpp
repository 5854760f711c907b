/*
 * Builds the object trees that the menu tests run the real components on: a level selection, a
 * store, and a bus selection with its garage. Each builder makes its panel root inactive before
 * adding components, then fills in their references, so the components first wake with everything
 * in place when a test activates the root. Objects are created in the fixture's engine, and the
 * returned structs hold plain pointers to them, valid only while those objects exist. Sprites and
 * paints come from the fixture's own members, so tests can compare against the same ones.
 */
#include "menus/menu_fixture.hpp"

namespace progression {

LevelPanel MenuTest::levelPanel(int pages) {
    LevelPanel out;
    kb::Engine& e = engine;
    out.root = e.createObject("LevelPanel");
    out.root->setActive(false);
    auto* c = out.root->addComponent<LevelSelectionController>();
    out.controller = c;
    for (int p = 0; p < pages; ++p) {
        kb::GameObject* page = e.createObject("Page" + std::to_string(p), out.root);
        page->setActive(false);
        c->levelGroup.emplace_back(page);
        for (int k = 0; k < 4; ++k) {
            // Levels are numbered across pages, so button 2 of page 1 is level 1 * 4 + 2 = 6.
            // Buttons are added in that order, which makes the index in out.buttons the level
            // itself.
            const int lvl = p * 4 + k;
            kb::GameObject* b = e.createObject("Level" + std::to_string(lvl), page);
            b->addComponent<kb::Button>()->interactable = false;
            auto* x = b->addComponent<levelStars_XP>();
            x->level = lvl;
            // Cash targets differ for each level, and star targets cycle through 1, 2 and 3: level
            // 5 gets 105 cash and 3 stars. Tests repeat these formulas, so change both together.
            x->Score = 100 + lvl;
            x->stars = 1 + lvl % 3;
            x->cashText = e.createObject("Cash", b)->addComponent<kb::Text>();
            x->cashText->text = "---";
            // The lock stays active, matching the button that takes no clicks, so a level is
            // locked until the component opens it.
            x->locker = e.createObject("Lock", b);
            kb::GameObject* marker = e.createObject("Marker", b);
            marker->setActive(false);
            x->anim = marker;
            for (int s = 0; s < 3; ++s) {
                kb::GameObject* star = e.createObject("Star" + std::to_string(s), b);
                star->setActive(false);
                x->star.emplace_back(star);
            }
            out.buttons.push_back(x);
        }
    }
    // The paging buttons hang on the root and not on a page, so they stay visible when the page
    // changes.
    c->nextBtn = e.createObject("Next", out.root)->addComponent<kb::Button>();
    c->previousBtn = e.createObject("Previous", out.root)->addComponent<kb::Button>();
    out.loading = e.createObject("Loading", out.root);
    out.loading->setActive(false);
    c->loadingPanel = out.loading;
    return out;
}

StorePanel MenuTest::storePanel(const std::vector<int>& prices) {
    StorePanel out;
    kb::Engine& e = engine;
    // Left active and returned to the test only; the store gets no reference to it here.
    out.firstMenu = e.createObject("FirstMenu");
    kb::GameObject* root = e.createObject("StorePanel");
    root->setActive(false);
    auto* s = root->addComponent<Store>();
    out.store = s;
    // Sits on the same object as the store, so activating the root wakes both.
    auto* g = root->addComponent<garegeTexture>();
    out.paints = g;
    g->skin1 = e.createObject("Skin1", root)->addComponent<kb::Image>();
    g->skin2 = e.createObject("Skin2", root)->addComponent<kb::Image>();
    // Both skins share one pair of pictures, so a test can tell the selected paint by comparing a
    // skin's sprite with chosen or other.
    g->skin1Enable = g->skin2Enable = chosen;
    g->skin1Disable = g->skin2Disable = other;

    s->CarSlidPanel = e.createObject("Strip", root);
    s->CarSlidPanel->addComponent<kb::RectTransform>();
    // The models stand outside the panel root, so hiding the panel does not hide them by itself.
    kb::GameObject* models = e.createObject("Models");
    // Entry i of every list below belongs to vehicle i, so each pass must add one entry to each
    // list to keep them in step.
    for (std::size_t i = 0; i < prices.size(); ++i) {
        const int n = static_cast<int>(i);
        kb::GameObject* m = e.createObject("Model" + std::to_string(i), models);
        m->setLocalPosition({1.0f, 5.0f, 2.0f});
        s->CarsModel.emplace_back(m);
        // Vehicle 2 gets engine 30, brake 40 and acceleration 50, so the three ratings of one
        // vehicle differ and a mixed-up slider shows.
        s->enginPower.push_back(10 + 10 * n);
        s->breakPower.push_back(20 + 10 * n);
        s->accelerationPower.push_back(30 + 10 * n);
        s->carCashPrice.push_back(prices[i]);
        // Whole-number division: a cash price of 255 gives 25 gold, and any price from 0 to 9
        // gives 0.
        s->carGoldPrice.push_back(prices[i] / 10);
        // Each vehicle's strip position is 200 below the one before: 0, -200, -400.
        s->sliderPositions.push_back(-200.0f * static_cast<float>(n));
        s->allCarsBtnImage.emplace_back(
            e.createObject("Card" + std::to_string(i), s->CarSlidPanel.get())->addComponent<kb::Image>());
    }
    s->enginSlider = e.createObject("Engine", root)->addComponent<kb::Image>();
    s->breakeSlider = e.createObject("Brake", root)->addComponent<kb::Image>();
    s->accelerationSlider = e.createObject("Acceleration", root)->addComponent<kb::Image>();
    s->purchasePanel = e.createObject("Purchase", root);
    // The error panel and its camera are outside the root, so they do not depend on the store
    // panel being active.
    s->errorPannel = e.createObject("Error");
    s->errorPannel->setActive(false);
    s->mainCamera = e.createObject("ErrorCamera");
    s->mainCamera->setActive(false);
    s->selectButton = e.createObject("Select", root);
    s->totalCashText = e.createObject("CashPrice", s->purchasePanel.get())->addComponent<kb::Text>();
    s->totalGoldText = e.createObject("GoldPrice", s->purchasePanel.get())->addComponent<kb::Text>();
    s->nextBtn = e.createObject("NextCar", root)->addComponent<kb::Button>();
    s->previousBtn = e.createObject("PreviousCar", root)->addComponent<kb::Button>();
    s->hoverImageBtn = hover;
    s->normalImageBtn = normal;
    s->BGCamera = e.createObject("BGCamera");
    s->BGCamera->setActive(false);
    // A bare object with no controller, enough to see whether the store opens it.
    out.levelPanel = e.createObject("LevelPanel");
    out.levelPanel->setActive(false);
    s->levelPanel = out.levelPanel;
    return out;
}

GaragePanels MenuTest::garagePanels(int vehicles) {
    GaragePanels out;
    kb::Engine& e = engine;
    out.music = e.createObject("MenuMusic");
    out.music->setTag("BG");
    out.music->addComponent<kb::AudioSource>();

    kb::GameObject* garageRoot = e.createObject("GaragePanel");
    garageRoot->setActive(false);
    auto* g = garageRoot->addComponent<garegeTexture>();
    g->skin1 = e.createObject("Skin1", garageRoot)->addComponent<kb::Image>();
    g->skin2 = e.createObject("Skin2", garageRoot)->addComponent<kb::Image>();
    g->skin1Enable = g->skin2Enable = chosen;
    g->skin1Disable = g->skin2Disable = other;
    g->loading = e.createObject("GarageLoading", garageRoot);
    g->loading->setActive(false);
    // The garage gets the music object directly, besides the tag it can be found by.
    g->soundBG = out.music;
    out.garage = g;

    kb::GameObject* selectionRoot = e.createObject("BusSelection");
    selectionRoot->setActive(false);
    auto* s = selectionRoot->addComponent<busSelection>();
    // Selection and garage are separate roots joined by this reference, so each can be shown
    // without the other.
    s->garagePanel = garageRoot;
    s->infoPanel = e.createObject("LockedInfo");
    s->infoPanel->setActive(false);
    s->BGCamera = e.createObject("BGCamera");
    s->drageCamera = e.createObject("DragCamera");
    s->drageCamera->setActive(false);
    kb::GameObject* holder = e.createObject("Vehicles");
    // Both the holder and each model start inactive, so a model appears only once both are
    // switched on.
    holder->setActive(false);
    s->vehicleObj = holder;
    s->unlockedSprite = unlocked;
    for (int i = 0; i < vehicles; ++i) {
        kb::GameObject* b = e.createObject("Bus" + std::to_string(i), selectionRoot);
        // The starting sprite differs from the fixture's unlocked one, so a test can see when a
        // bus card changes its picture.
        b->addComponent<kb::Image>()->sprite = kb::makeSprite("locked");
        b->addComponent<kb::Button>()->interactable = false;
        s->buses.emplace_back(b->getComponent<kb::Button>());
        s->locks.emplace_back(e.createObject("Lock", b));

        kb::GameObject* model = e.createObject("Model" + std::to_string(i), holder);
        model->setActive(false);
        kb::GameObject* body = e.createObject("Body", model);
        auto* mesh = body->addComponent<kb::MeshRenderer>();
        // Slot 1 is the one to paint, as metrialIndex says below, and slot 0 lets a test check
        // that the glass is left alone. The index has to stay within this list.
        mesh->materials = {kb::makeMaterial("glass"), kb::makeMaterial("factory")};
        auto* t = model->addComponent<busTexture>();
        // The mesh and metrialIndex lists go in pairs, one slot number for each body.
        t->mesh.emplace_back(body);
        t->metrialIndex.push_back(1);
        t->MetrialTaxture = paints;
        s->busModel.emplace_back(model);
        // Added in the same order as busModel, so one vehicle index fits both lists.
        out.models.push_back(t);
    }
    out.selection = s;
    return out;
}

}  // namespace progression
