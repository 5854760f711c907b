/*
 * Describes the game's screens as data: for each one a key, the name of its top object, and the
 * list of widgets by path with kind and default text. Screens with repeated parts also carry
 * templates, and some have a sample function that fills a built screen with example content. Each
 * fixed screen is held in a function-local static and handed out by reference, while the prompt is
 * built per call because its name varies. Two helpers assemble the lists that several panels
 * share. At the end everything is copied into one vector, so a new screen has to be written as its
 * own function and also added there.
 */
#include "screens/screen_list.hpp"

#include "screens/level_menus.hpp"

namespace content::screens {
namespace {

using Kind = kb::ui::WidgetNeed::Kind;

// Five star buttons, each with the parts the panel's component lights.
std::vector<kb::ui::WidgetNeed> stars(std::vector<kb::ui::WidgetNeed> needs,
                                      const std::vector<std::string>& parts) {
    // Appends to the caller's own entries, which stay in front. With parts "Off" and "On" the
    // first pass adds Star1, Star1/Off and Star1/On, so five passes add 15 entries; with the
    // single part "Glyph" they add 10. Numbering starts at 1, unlike the level cards' stars, which
    // start at 0.
    for (int n = 1; n <= 5; ++n) {
        const std::string star = "Star" + std::to_string(n);
        needs.push_back({star, Kind::Button, ""});
        // Each part is a child of its star, hence the slash in the path. Every part gets the same
        // star character, so the parts differ by name and not by text.
        for (const std::string& part : parts) needs.push_back({star + "/" + part, Kind::Text, "\u2605"});
    }
    return needs;
}

// A panel's top bar: its title, the mode it is for and the way back.
std::vector<kb::ui::WidgetNeed> panelHeader(const char* title, const char* back,
                                            std::vector<kb::ui::WidgetNeed> more) {
    // Takes the name of the back button as a parameter because it differs per panel (GarageBack,
    // BusSelectionBack), while its caption is fixed here. "Mode" starts empty and is filled in
    // once the screen is built, as the samples do.
    std::vector<kb::ui::WidgetNeed> needs = {
        {"Title", Kind::Text, title}, {"Mode", Kind::Text, ""}, {back, Kind::Button, "\u25C0 Back"}};
    // The panel's own entries follow the three shared ones: the garage passes four and ends with
    // seven, the vehicle list passes one and ends with four.
    needs.insert(needs.end(), more.begin(), more.end());
    return needs;
}

}  // namespace

// Like the other fixed screens, the description is built on the first call and lives until the
// program ends, so callers may keep the reference. A slash in a path means nesting: "Bar/Fill" is
// the object Fill inside Bar.
const kb::ui::ScreenDesc& boot() {
    static const kb::ui::ScreenDesc s{"boot",
                                      "BootScreen",
                                      {{"Title", Kind::Text, "KERBSIDE"},
                                       {"Bar", Kind::Image, ""},
                                       {"Bar/Fill", Kind::Image, ""},
                                       {"Loading", Kind::Text, "Loading"}},
                                      false,
                                      ""};
    return s;
}

// The two buttons are known by their object names, "Update" and "Later", which here equal their
// captions. Changing a caption for wording leaves the name alone, but changing the first string
// changes the path by which the widget is found.
const kb::ui::ScreenDesc& updatePrompt() {
    static const kb::ui::ScreenDesc s{"update",
                                      "UpgradePopUp",
                                      {{"Title", Kind::Text, "Update available"},
                                       {"Description", Kind::Text, "A new version of Kerbside is out."},
                                       {"Update", Kind::Button, "Update"},
                                       {"Later", Kind::Button, "Later"}},
                                      true,
                                      ""};
    return s;
}

const kb::ui::ScreenDesc& firstMenu() {
    // The description is put together in a lambda that runs once. The static is const, so
    // templates and sample must be set on a local copy before it is returned; nothing can be added
    // afterwards.
    static const kb::ui::ScreenDesc s = [] {
        // These are the widgets that exist once per menu. The mode buttons are missing from the
        // list on purpose of their number: they come from the ModeButton template and are placed
        // under ModePicker. The chest's countdown is three separate texts under lockedObject,
        // while its reward text and claim button sit under unlockedObject, so the two views can be
        // switched as wholes.
        kb::ui::ScreenDesc x{"menu",
                             "firstMenu",
                             {{"cash_text", Kind::Text, ""},
                              {"Title", Kind::Text, "KERBSIDE"},
                              {"Subtitle", Kind::Text, ""},
                              {"btnPlay", Kind::Button, "\u25B6  PLAY"},
                              {"ModePicker", Kind::Any, ""},
                              {"MenuButtons", Kind::Any, ""},
                              {"MenuButtons/btnSetting", Kind::Button, "Settings"},
                              {"MenuButtons/btnStore", Kind::Button, "Store"},
                              {"MenuButtons/btnBusSelection", Kind::Button, "Garage"},
                              {"MenuButtons/btnGarageBus", Kind::Button, "Paint shop"},
                              {"MenuButtons/btnQuit", Kind::Button, "Quit"},
                              {"btnFreeCash", Kind::Button, "Free cash"},
                              {"btnRateUs", Kind::Button, "Rate us"},
                              {"btnMoreGames", Kind::Button, "More games"},
                              {"btnPrivacy", Kind::Button, "Privacy"},
                              {"btnFollowUs", Kind::Button, "Follow us"},
                              {"ChestByTime", Kind::Image, ""},
                              {"ChestByTime/lockedObject/hours", Kind::Text, "0"},
                              {"ChestByTime/lockedObject/min", Kind::Text, "0"},
                              {"ChestByTime/lockedObject/sec", Kind::Text, "0"},
                              {"ChestByTime/chestInfo", Kind::Text, ""},
                              {"ChestByTime/unlockedObject/cashDisplayerText", Kind::Text, ""},
                              {"ChestByTime/unlockedObject/GetReward", Kind::Button, ""},
                              {"ChestByTime/unlockedObject/GetReward/Label", Kind::Text, ""}},
                             false,
                             ""};
        // The outer string is the name that instantiate() is given, and the paths inside are the
        // template's own, not paths on the menu. The object name may differ from the template's
        // name: "ModeButton" yields an object called "Mode".
        x.templates = {{"ModeButton", {{"Mode", Kind::Button, "Mode"}}},
                       {"MenuButton", {{"Button", Kind::Button, "Button"}}}};
        // The truck mode's first menu with its chest counting down.
        x.sample = [](const kb::ui::BuiltScreen& screen) {
            // The sample uses the results of text() and find() without testing them, so each path
            // it names has to exist on the built screen. Renaming a widget in the list above
            // therefore means renaming it here as well.
            screen.text("cash_text")->text = "125000";
            screen.text("Subtitle")->text = "Truck and trailer driver";
            // One copy of the template is made per mode name and put into the "Modes" slot under
            // ModePicker. Each object that instantiate() returns must have a "Label" with a Text
            // component, since the caption is written through it directly.
            for (const char* mode : {"Bus", "Monster Truck", "Mini Truck", "Truck and Trailer"})
                for (kb::GameObject* o :
                     screen.instantiate("ModeButton", *screen.find("ModePicker"), "Modes"))
                    o->find("Label")->getComponent<kb::Text>()->text = mode;
            // The strip is laid out inactive, so without this step the countdown texts set below
            // would not be visible in the sample.
            screen.find("ChestByTime")->setActive(true);
            // The loop completes the path from the part's name, giving for example
            // "ChestByTime/lockedObject/hours". The std::string around the first piece is
            // required, as two character pointers cannot be joined with +.
            for (const char* part : {"hours", "min", "sec"})
                screen.text(std::string("ChestByTime/lockedObject/") + part)->text = "59";
            screen.text("ChestByTime/chestInfo")->text = "Get 500 cash in 23 : 59 : 59 .";
        };
        return x;
    }();
    return s;
}

// The two link buttons have spaces in their object names. There is no slash in them, so each is
// one object and not a path of several.
const kb::ui::ScreenDesc& welcome() {
    static const kb::ui::ScreenDesc s{"welcome",
                                      "LoadingGame_Manager",
                                      {{"Title", Kind::Text, "KERBSIDE"},
                                       {"Welcome", Kind::Text, "Welcome, driver!"},
                                       {"Text", Kind::Text, ""},
                                       {"btnOverlayPlay", Kind::Button, "\u25B6  PLAY"},
                                       {"Link Privacy policy", Kind::Button, "Privacy policy"},
                                       {"Link More games", Kind::Button, "More games"}},
                                      false,
                                      ""};
    return s;
}

// Three independent parts share this screen: the banner strip, the promotion card and the video.
// Each has its own root object, so one can be shown without the others, and equal names below
// them, such as Banner/Text and Video/Title, stay distinct through the full path.
const kb::ui::ScreenDesc& houseAds() {
    static const kb::ui::ScreenDesc s = [] {
        kb::ui::ScreenDesc x{"house_ads",
                             "AdPanels",
                             {{"Banner", Kind::Image, ""},
                              {"Banner/Text", Kind::Text, ""},
                              {"Promotion", Kind::Image, ""},
                              {"Promotion/Card/Title", Kind::Text, ""},
                              {"Promotion/Card/Text", Kind::Text, ""},
                              {"Promotion/Card/By", Kind::Text, "House ad"},
                              {"Promotion/Card/Close", Kind::Button, "Close"},
                              {"Promotion/Card/Follow", Kind::Button, "Take a look"},
                              {"Video", Kind::Image, ""},
                              {"Video/Title", Kind::Text, "Video"},
                              {"Video/Hint", Kind::Text, ""},
                              {"Video/Bus", Kind::Any, ""},
                              {"Video/Countdown", Kind::Text, ""},
                              {"Video/Track/Progress", Kind::Image, ""},
                              {"Video/Skip", Kind::Button, "Skip"}},
                             false,
                             ""};
        // The full-screen promotion over the banner.
        x.sample = [](const kb::ui::BuiltScreen& screen) {
            // Banner and Promotion are switched on explicitly so that the sample does not depend
            // on how the layout leaves them. Video is not touched and keeps the state it was built
            // with.
            screen.find("Banner")->setActive(true);
            screen.text("Banner/Text")->text = "Kerbside: Ride the night bus";
            screen.find("Promotion")->setActive(true);
            screen.text("Promotion/Card/Title")->text = "Ride the night bus";
            screen.text("Promotion/Card/Text")->text =
                "New routes through the sleeping city, every stop lit.";
        };
        return x;
    }();
    return s;
}

// The steering choice appears here and on the settings screen with the same captions but under
// different object names: SteerWheel, SteerArrows and SteerTilt here, btnWheel, btnArrow and
// btnTilt there. Code that binds one set will not find the other.
const kb::ui::ScreenDesc& pause() {
    static const kb::ui::ScreenDesc s{"pause",
                                      "PausePanel",
                                      {{"Title", Kind::Text, "Paused"},
                                       {"Resume", Kind::Button, "Resume"},
                                       {"Restart", Kind::Button, "Restart"},
                                       {"Menu", Kind::Button, "Menu"},
                                       {"SteeringCaption", Kind::Text, "STEERING"},
                                       {"SteerWheel", Kind::Button, "Wheel"},
                                       {"SteerArrows", Kind::Button, "Arrows"},
                                       {"SteerTilt", Kind::Button, "Tilt"}},
                                      true,
                                      ""};
    return s;
}

// The music and sound switches have no caption of their own. Their ON text is a separate child
// called State, so the wording can change at run time without touching the button. "ON" is only
// the text they start with.
const kb::ui::ScreenDesc& settings() {
    static const kb::ui::ScreenDesc s{"settings",
                                      "settingPannel",
                                      {{"Title", Kind::Text, "Settings"},
                                       {"btnSettingClose", Kind::Button, "\u2715"},
                                       {"SteeringCaption", Kind::Text, "STEERING"},
                                       {"btnWheel", Kind::Button, "Wheel"},
                                       {"btnArrow", Kind::Button, "Arrows"},
                                       {"btnTilt", Kind::Button, "Tilt"},
                                       {"TiltNote", Kind::Text, ""},
                                       {"musicOnOff", Kind::Button, ""},
                                       {"musicOnOff/State", Kind::Text, "ON"},
                                       {"soundOnOff", Kind::Button, ""},
                                       {"soundOnOff/State", Kind::Text, "ON"},
                                       {"btnSettingDone", Kind::Button, "Done"}},
                                      true,
                                      ""};
    return s;
}

// The question and its two buttons are fixed widgets; the advertised game is a template, so the
// panel is complete even when no card has been added to it.
const kb::ui::ScreenDesc& quit() {
    static const kb::ui::ScreenDesc s = [] {
        kb::ui::ScreenDesc x{"quit",
                             "quitPannel",
                             {{"Title", Kind::Text, "Leave the game?"},
                              {"Text", Kind::Text, "Your cash and buses are saved."},
                              {"btnQuitYes", Kind::Button, "Quit"},
                              {"btnQuitNo", Kind::Button, "Stay"}},
                             true,
                             ""};
        // One game of ours, shown under the question.
        x.templates = {{"Game",
                        {{"Game", Kind::Any, ""},
                         {"Game/Title", Kind::Text, ""},
                         {"Game/Text", Kind::Text, ""},
                         {"Game/btnGetGame", Kind::Button, "Get it"}}}};
        // Template paths begin at the template's root, as in "Game/Title", but find() on a
        // returned card starts below that root, so the same text is reached as "Title". Dropping
        // or keeping the first part in the wrong place would look up a different object.
        x.sample = [](const kb::ui::BuiltScreen& screen) {
            // The card goes into the "Games" slot directly under the screen's top object. It is
            // then switched on by hand, so it shows whatever state the layout gives it.
            for (kb::GameObject* card : screen.instantiate("Game", *screen.top, "Games")) {
                card->setActive(true);
                card->find("Title")->getComponent<kb::Text>()->text = "Harbour Crane";
                card->find("Text")->getComponent<kb::Text>()->text =
                    "Wind up the hairpins before the sun sets.";
            }
        };
        return x;
    }();
    return s;
}

// The fixed part is text and two buttons; emptyText stands in for the list until games have been
// added, and whoever adds them has to hide it, as the sample does.
const kb::ui::ScreenDesc& moreGames() {
    static const kb::ui::ScreenDesc s = [] {
        kb::ui::ScreenDesc x{"more_games",
                             "popupMoreGame",
                             {{"Title", Kind::Text, "More games"},
                              {"Description", Kind::Text, ""},
                              {"emptyText", Kind::Text, "Our other games show here once they have loaded."},
                              {"btnYes", Kind::Button, "All games"},
                              {"btnNo", Kind::Button, "Close"}},
                             true,
                             ""};
        // Templates belong to their screen. This "Game" is a bare button with no texts, whereas
        // the quit panel's template of the same name has a title, a text and a button of its own,
        // so code written for one does not fit the other.
        x.templates = {{"Game", {{"Game", Kind::Button, ""}}}};
        // Three games' pictures loaded.
        x.sample = [](const kb::ui::BuiltScreen& screen) {
            // The description starts empty in the list and gets its wording only here. Hiding
            // emptyText goes with adding the cards, because its message says that no games have
            // loaded yet.
            screen.text("Description")->text = "More games from the makers of Kerbside.";
            screen.find("emptyText")->setActive(false);
            // Three copies go into the same slot. The returned objects are not needed, since this
            // template has no text to fill.
            for (int i = 0; i < 3; ++i) screen.instantiate("Game", *screen.top, "Games");
        };
        return x;
    }();
    return s;
}

// Four buttons start an ad test each and a fifth closes the panel. The captions name the networks
// only by letter, so the object names are what tells the buttons apart in code.
const kb::ui::ScreenDesc& adsTest() {
    static const kb::ui::ScreenDesc s{"ads_test",
                                      "AdsTest",
                                      {{"Title", Kind::Text, "Ad test"},
                                       {"kestoInterStitial", Kind::Button, "Network A interstitial"},
                                       {"tarvoVideoSkipable", Kind::Button, "Network B video"},
                                       {"tarvoVideoRewarded", Kind::Button, "Network B rewarded"},
                                       {"brimoInterstitial", Kind::Button, "Network C interstitial"},
                                       {"Close", Kind::Button, "Close"}},
                                      true,
                                      ""};
    return s;
}

// Returns a fresh description by value instead of a reference to a static: a static would be built
// on the first call and keep that call's name for every later one. The name is stored in the last
// field, which the other screens leave empty. Title and description start empty, so the caller's
// text has to be set on the built prompt.
kb::ui::ScreenDesc prompt(const std::string& name) {
    return {"prompt",
            "Prompt",
            {{"Title", Kind::Text, ""},
             {"Description", Kind::Text, ""},
             {"btnYes", Kind::Button, "Yes"},
             {"btnNo", Kind::Button, "No"}},
            true,
            name};
}

// This panel and the level's loading panel both have a top object called LoadingPanel. Only the
// keys, "loading" and "level_loading", keep the two descriptions apart, so the top object's name
// cannot be used to identify a screen.
const kb::ui::ScreenDesc& menuLoading() {
    static const kb::ui::ScreenDesc s{"loading",
                                      "LoadingPanel",
                                      {{"Title", Kind::Text, "KERBSIDE"},
                                       {"Text", Kind::Text, "Loading the route"},
                                       {"Bar", Kind::Image, ""},
                                       {"Bar/Fill", Kind::Image, ""},
                                       {"Counter", Kind::Text, "0 %"}},
                                      true,
                                      ""};
    return s;
}

// The popup's three views are sibling objects, each with its own button named btnClosePopup. Only
// the full path separates them: popupGetReward/btnClosePopup is a different button from
// popupViewAddsConfirmation/btnClosePopup, and a handler has to be attached to each of the three.
const kb::ui::ScreenDesc& freeCash() {
    static const kb::ui::ScreenDesc s{"free_cash",
                                      "popupFreeCash",
                                      {{"popupViewAddsConfirmation", Kind::Any, ""},
                                       {"popupViewAddsConfirmation/Title", Kind::Text, "Free cash"},
                                       {"popupViewAddsConfirmation/Text", Kind::Text, ""},
                                       {"popupViewAddsConfirmation/btnViewAdd", Kind::Button, "Watch"},
                                       {"popupViewAddsConfirmation/btnClosePopup", Kind::Button, "No thanks"},
                                       {"popupGetReward", Kind::Any, ""},
                                       {"popupGetReward/cash", Kind::Text, ""},
                                       {"popupGetReward/btnClosePopup", Kind::Button, "OK"},
                                       {"popupRewardNotAvailble", Kind::Any, ""},
                                       {"popupRewardNotAvailble/btnClosePopup", Kind::Button, "OK"}},
                                      true,
                                      ""};
    return s;
}

// The smaller loading panel has no bar, only a text and a counter. The counter starts empty here,
// while the menu's loading panel starts its own at "0 %".
const kb::ui::ScreenDesc& levelLoading() {
    static const kb::ui::ScreenDesc s{"level_loading",
                                      "LoadingPanel",
                                      {{"Text", Kind::Text, "Loading..."}, {"Counter", Kind::Text, ""}},
                                      true,
                                      ""};
    return s;
}

// Each star has two parts, Off and On, so the lit and unlit looks are separate objects. The list
// comes to 18 entries: the three given here and then five stars of three entries each.
const kb::ui::ScreenDesc& rateStars() {
    static const kb::ui::ScreenDesc s{"rate", "rateUSPanel",
                                      stars({{"Title", Kind::Text, "Rate Kerbside"},
                                             {"Text", Kind::Text, "How many stars would you give it?"},
                                             {"btnRateUsBack", Kind::Button, "Later"}},
                                            {"Off", "On"}),
                                      true, ""};
    return s;
}

// Here a star has one part, Glyph, so lighting it means changing that one text and not swapping
// two objects. That gives 14 entries: four given here and five stars of two.
const kb::ui::ScreenDesc& ratePrompt() {
    static const kb::ui::ScreenDesc s{"rate_prompt", "popUp",
                                      stars({{"Title", Kind::Text, "Enjoying Kerbside?"},
                                             {"Text", Kind::Text, "Tap a star to rate the game."},
                                             {"btnRateClick", Kind::Button, "Rate now"},
                                             {"btnNoClick", Kind::Button, "Not now"}},
                                            {"Glyph"}),
                                      true, ""};
    return s;
}

// Level cards are not listed among the fixed widgets because their number depends on the levels.
// Cards are nested in pages, so both are templates: a page goes under the panel, and cards go
// under a page.
const kb::ui::ScreenDesc& levelSelection() {
    static const kb::ui::ScreenDesc s = [] {
        kb::ui::ScreenDesc x{"level_selection",
                             "LevelPanel",
                             {{"Title", Kind::Text, "Levels"},
                              {"Mode", Kind::Text, ""},
                              {"LevelsBack", Kind::Button, "\u25C0 Back"},
                              {"PreviousPage", Kind::Button, "\u25C0 Previous"},
                              {"NextPage", Kind::Button, "Next \u25B6"},
                              {"PageLabel", Kind::Text, ""},
                              {"LoadingPanel", Kind::Image, ""},
                              {"LoadingPanel/Text", Kind::Text, "Loading level..."}},
                             true,
                             ""};
        // The card's list is built in a vector of its own because the loop below extends it. It
        // has two roots, Marker and Level, so one LevelCard gives two top objects and not one;
        // code that walks the result has to tell them apart.
        std::vector<kb::ui::WidgetNeed> card = {{"Marker", Kind::Image, ""},
                                                {"Level", Kind::Button, ""},
                                                {"Level/Number", Kind::Text, ""},
                                                {"Level/CashCaption", Kind::Text, "BEST FARES"},
                                                {"Level/Cash", Kind::Text, "\u2014"},
                                                {"Level/Lock", Kind::Image, ""},
                                                {"Level/Lock/Text", Kind::Text, "LOCKED"}};
        // Adds three pairs, StarSlot0 with Star0 up to StarSlot2 with Star2, which takes the card
        // from 7 entries to 13. The slot and the star use the same character and lie in separate
        // objects, so the star can be hidden while its slot stays visible.
        for (int i = 0; i < 3; ++i) {
            card.push_back({"Level/StarSlot" + std::to_string(i), Kind::Text, "\u2605"});
            card.push_back({"Level/Star" + std::to_string(i), Kind::Text, "\u2605"});
        }
        // The card list is copied into the template only now, after the loop. Entries pushed onto
        // the vector later than this would not reach the description.
        x.templates = {{"Page", {{"Page", Kind::Any, ""}}}, {"LevelCard", card}};
        // A page of four levels, the first one open and marked.
        x.sample = [](const kb::ui::BuiltScreen& screen) {
            // The page comes first because the cards need it as their parent.
            const auto page = screen.instantiate("Page", *screen.top, "Pages");
            // With no page there is nothing to hold the cards, and front() on an empty vector
            // would be undefined, so the sample stops here.
            if (page.empty()) return;
            page.front()->setActive(true);
            for (int k = 0; k < 4; ++k)
                for (kb::GameObject* o : screen.instantiate("LevelCard", *page.front(), "Cards")) {
                    // The inner loop sees both roots of the card. For k = 0 the marker is shown,
                    // for 1 to 3 it is hidden; the Level root fails the name test and passes
                    // through unchanged.
                    if (o->name() == "Marker") o->setActive(k == 0);
                    // The lock belongs to the Level root, so the lookup may return null for the
                    // marker and is tested first. With k = 0 the lock is switched off, and with 1,
                    // 2 and 3 it is on, which leaves only the first level open.
                    if (kb::GameObject* lock = o->find("Lock")) lock->setActive(k > 0);
                }
        };
        return x;
    }();
    return s;
}

// The vehicle's details lie under Sheet, and its price and buy button one level deeper in
// PurchasePanel, so the purchase part can be hidden as a whole. Cards for the vehicles and paint
// swatches vary in number and come from templates.
const kb::ui::ScreenDesc& store() {
    static const kb::ui::ScreenDesc s = [] {
        kb::ui::ScreenDesc x{"store",
                             "StorePanel",
                             {{"Title", Kind::Text, "Store"},
                              {"Mode", Kind::Text, ""},
                              {"StoreBack", Kind::Button, "\u25C0 Back"},
                              {"Cash", Kind::Text, ""},
                              {"PreviousCar", Kind::Button, "\u25C0"},
                              {"NextCar", Kind::Button, "\u25B6"},
                              {"Sheet", Kind::Image, ""},
                              {"Sheet/VehicleName", Kind::Text, ""},
                              {"Sheet/VehicleState", Kind::Text, ""},
                              {"Sheet/Cards/Strip", Kind::Any, ""},
                              {"Sheet/ENGINEBar", Kind::Image, ""},
                              {"Sheet/BRAKESBar", Kind::Image, ""},
                              {"Sheet/ACCELERATIONBar", Kind::Image, ""},
                              {"Sheet/PurchasePanel/CashPrice", Kind::Text, ""},
                              {"Sheet/PurchasePanel/GoldPrice", Kind::Text, ""},
                              {"Sheet/PurchasePanel/Buy", Kind::Button, "Buy"},
                              {"Sheet/Select", Kind::Button, "Select \u25B6"}},
                             true,
                             ""};
        // Card is a button that can be picked, while Paint here is an image only. The garage has a
        // template with the same name whose root is a button.
        x.templates = {
            {"Card",
             {{"Card", Kind::Button, ""}, {"Card/Name", Kind::Text, ""}, {"Card/Price", Kind::Text, ""}}},
            {"Paint", {{"Paint", Kind::Image, ""}, {"Paint/Swatch", Kind::Image, ""}}}};
        // A vehicle on sale in a mode of three, its card and its two paints.
        x.sample = [](const kb::ui::BuiltScreen& screen) {
            // Cash and prices are plain strings, so the sample writes the digits exactly as they
            // should appear.
            screen.text("Cash")->text = "12500";
            screen.text("Mode")->text = "Truck and Trailer";
            screen.text("Sheet/VehicleName")->text = "Cargo Runner";
            screen.text("Sheet/VehicleState")->text = "For sale";
            screen.text("Sheet/PurchasePanel/CashPrice")->text = "6000";
            screen.text("Sheet/PurchasePanel/GoldPrice")->text = "60";
            // The sample vehicle is marked as for sale, with its prices shown, so the button for
            // choosing an owned vehicle is hidden.
            screen.find("Sheet/Select")->setActive(false);
            // The swatches belong to the sheet, so Sheet is passed as the parent and not the
            // screen's top object. The slot name "Paints" is looked up with that parent.
            for (int p = 0; p < 2; ++p) screen.instantiate("Paint", *screen.find("Sheet"), "Paints");
            // Three cards are placed under the nested Strip object, one per name. All get the same
            // price, 6000, which is also the cash price on the sheet.
            for (const char* name : {"City Bus", "Cargo Runner", "Long Liner"})
                for (kb::GameObject* card :
                     screen.instantiate("Card", *screen.find("Sheet/Cards/Strip"), "Cards")) {
                    card->find("Name")->getComponent<kb::Text>()->text = name;
                    card->find("Price")->getComponent<kb::Text>()->text = "6000";
                }
        };
        return x;
    }();
    return s;
}

const kb::ui::ScreenDesc& storeError() {
    static const kb::ui::ScreenDesc s{"store_error",
                                      "ErrorPanel",
                                      {{"Title", Kind::Text, "Not enough cash"},
                                       {"Hint", Kind::Text, "Carry passengers to earn fares,"},
                                       {"Hint2", Kind::Text, "then come back for this one."},
                                       {"ErrorBack", Kind::Button, "Back to store"}},
                                      true,
                                      ""};
    return s;
}

const kb::ui::ScreenDesc& garage() {
    static const kb::ui::ScreenDesc s = [] {
        // The first three entries, Title, Mode and GarageBack, come from the shared header; only
        // the entries in the inner list are written out here. GarageLoading is listed with its
        // text so that it can cover the panel as one object.
        kb::ui::ScreenDesc x{"garage", "GaragePanel",
                             panelHeader("Garage", "GarageBack",
                                         {{"Sheet/VehicleName", Kind::Text, ""},
                                          {"Sheet/GaragePlay", Kind::Button, "Play \u25B6"},
                                          {"GarageLoading", Kind::Image, ""},
                                          {"GarageLoading/Text", Kind::Text, "Loading..."}}),
                             true, ""};
        // Unlike the store's swatch, this root is a button and has a label, because a paint is
        // chosen here and not just displayed.
        x.templates = {{"Paint",
                        {{"Paint", Kind::Button, ""},
                         {"Paint/Swatch", Kind::Image, ""},
                         {"Paint/Label", Kind::Text, ""}}}};
        // The paints are placed under the top object, not under Sheet as in the store. The labels
        // are set through find("Label") on the returned root, which matches the template path
        // "Paint/Label".
        x.sample = [](const kb::ui::BuiltScreen& screen) {
            screen.text("Mode")->text = "Truck and Trailer";
            screen.text("Sheet/VehicleName")->text = "Cargo Runner";
            for (const char* label : {"Paint 1", "Paint 2"})
                for (kb::GameObject* o : screen.instantiate("Paint", *screen.top, "Paints"))
                    o->find("Label")->getComponent<kb::Text>()->text = label;
        };
        return x;
    }();
    return s;
}

const kb::ui::ScreenDesc& busSelection() {
    static const kb::ui::ScreenDesc s = [] {
        // The list of vehicles is empty until cards are made from the template; the header and the
        // hint are all that is fixed.
        kb::ui::ScreenDesc x{
            "bus_selection", "BusSelectionPanel",
            panelHeader("Your vehicles", "BusSelectionBack",
                        {{"Hint", Kind::Text, "Pick one of your vehicles to paint and drive"}}),
            true, ""};
        // The name is listed twice, once on the card and once inside Lock. The lock is an object
        // with its own texts, so a locked card needs the name there as well to show which vehicle
        // it is.
        x.templates = {{"Bus",
                        {{"Bus", Kind::Button, ""},
                         {"Bus/Name", Kind::Text, ""},
                         {"Bus/Detail", Kind::Text, ""},
                         {"Bus/Lock", Kind::Image, ""},
                         {"Bus/Lock/Name", Kind::Text, ""},
                         {"Bus/Lock/Text", Kind::Text, "LOCKED"}}}};
        // Three vehicles, the last one locked.
        x.sample = [](const kb::ui::BuiltScreen& screen) {
            // The mode text comes from the shared header, which leaves it empty.
            screen.text("Mode")->text = "Truck and Trailer";
            for (int i = 0; i < 3; ++i)
                for (kb::GameObject* card : screen.instantiate("Bus", *screen.top, "Vehicles")) {
                    // Both copies of the name are written whether the card is locked or not, so
                    // that switching the lock later never reveals an empty text.
                    for (const char* name : {"Name", "Lock/Name"})
                        card->find(name)->getComponent<kb::Text>()->text = "Cargo Runner";
                    // The middle dot is given as an escape, which keeps the source plain ASCII
                    // whatever encoding the compiler assumes for the file.
                    card->find("Detail")->getComponent<kb::Text>()->text =
                        "Engine 100 \u00B7 Brakes 100 \u00B7 Acceleration 100";
                    // Set for every card, not only the locked one: i = 0 and 1 switch the lock
                    // off, and i = 2 switches it on.
                    card->find("Lock")->setActive(i == 2);
                }
        };
        return x;
    }();
    return s;
}

// Its top object is called InfoPanel, as is that of the level's wrong-way notice. The keys
// "garage_info" and "info_notice" distinguish them.
const kb::ui::ScreenDesc& garageInfo() {
    static const kb::ui::ScreenDesc s{"garage_info",
                                      "InfoPanel",
                                      {{"Text", Kind::Text, "Buy this vehicle in the store"},
                                       {"Text2", Kind::Text, "to drive it here."},
                                       {"InfoOk", Kind::Button, "OK"}},
                                      true,
                                      ""};
    return s;
}

// Beside the general Reason text there is one text for each of the messages at index 0, 1 and 2.
// The entries are written out by hand, so adding a fourth message to the array would also need a
// Reason3 entry here.
const kb::ui::ScreenDesc& fail() {
    static const kb::ui::ScreenDesc s{"fail",
                                      "FailPanel",
                                      {{"Reason", Kind::Text, "Level failed"},
                                       {"Hint", Kind::Text, "Try the route again"},
                                       {"Reason0", Kind::Text, kFailMessages[0]},
                                       {"Reason1", Kind::Text, kFailMessages[1]},
                                       {"Reason2", Kind::Text, kFailMessages[2]},
                                       {"FailRestart", Kind::Button, "Try again"},
                                       {"FailMenu", Kind::Button, "Menu"}},
                                      true,
                                      ""};
    return s;
}

// The level's permanent widgets are listed one by one; fare pop-ups come from a template because
// several can be up at once. MapOn and MapOff are two separate buttons for the two states of the
// map, not one button with a changing caption.
const kb::ui::ScreenDesc& hud() {
    static const kb::ui::ScreenDesc s = [] {
        kb::ui::ScreenDesc x{"hud",
                             "HUD",
                             {{"TopBar", Kind::Image, ""},
                              {"Pause", Kind::Button, "II"},
                              {"CashCaption", Kind::Text, "CASH"},
                              {"CashRewardText", Kind::Text, ""},
                              {"Reset", Kind::Button, "\u2191 Bus"},
                              {"RewindDown", Kind::Button, "\u25C0\u25C0 Back"},
                              {"RewindUp", Kind::Button, "\u25A0 Stop"},
                              {"MapOn", Kind::Button, "\u25A1 Map"},
                              {"MapOff", Kind::Button, "\u25A3 Map"},
                              {"Next", Kind::Button, "Next \u25B6"}},
                             false,
                             ""};
        // The plus sign is a text of its own, so Amount holds just the number and can be replaced
        // without adding the sign again.
        x.templates = {{"CashPopup",
                        {{"CashPopup", Kind::Image, ""},
                         {"CashPopup/Plus", Kind::Text, "+"},
                         {"CashPopup/Amount", Kind::Text, ""}}}};
        // Every fare pop-up up at once, the cash and the view button in its place.
        x.sample = [](const kb::ui::BuiltScreen& screen) {
            // Each of the eight pop-ups is filled through a tested lookup, so objects returned by
            // the template that have no Amount are passed over.
            screen.text("CashRewardText")->text = "12500";
            for (int i = 0; i < 8; ++i)
                for (kb::GameObject* o : screen.instantiate("CashPopup", *screen.top, "Fares"))
                    if (kb::GameObject* amount = o->find("Amount"))
                        amount->getComponent<kb::Text>()->text = "240";
            kb::Engine& e = screen.top->engine();
            // The view button is not among the listed widgets, so the sample makes a stand-alone
            // object for it under the screen's top. It gets its RectTransform and its white image
            // first, and is moved into the "View" slot only once it is complete.
            kb::GameObject* view = e.createObject("CameraView", screen.top);
            view->addComponent<kb::RectTransform>();
            view->addComponent<kb::Image>()->color = kb::colors::white;
            view->addComponent<kb::Button>();
            kb::ui::moveIntoSlot(*view, screen, "View");
        };
        return x;
    }();
    return s;
}

// Each value has a caption beside it, named after it with "Caption" added: GemsText and
// GemsTextCaption. Only the value is meant to change during play; the hit counter starts at "0/15"
// and the other two start empty.
const kb::ui::ScreenDesc& pickUpHud() {
    static const kb::ui::ScreenDesc s{"pickup_hud",
                                      "PickUpHud",
                                      {{"GemsTextCaption", Kind::Text, "POINTS"},
                                       {"GemsText", Kind::Text, ""},
                                       {"StarTextCaption", Kind::Text, "STARS"},
                                       {"StarText", Kind::Text, ""},
                                       {"HitsTextCaption", Kind::Text, "HITS"},
                                       {"HitsText", Kind::Text, "0/15"}},
                                      false,
                                      ""};
    return s;
}

// The list of fixed widgets is empty because all content arrives as pages made from the templates.
const kb::ui::ScreenDesc& tutorial() {
    static const kb::ui::ScreenDesc s = [] {
        kb::ui::ScreenDesc x{"tutorial", "ToturialPanel", {}, true, ""};
        // Both templates call their root Page, so code that handles a page can use the same inner
        // names for either. They differ in the Continue button, which only ContinuePage has, and
        // the choice is made by the template's name.
        x.templates = {{"Page", {{"Page", Kind::Any, ""}, {"Page/Text", Kind::Text, ""}}},
                       {"ContinuePage",
                        {{"Page", Kind::Any, ""},
                         {"Page/Text", Kind::Text, ""},
                         {"Page/Continue", Kind::Button, "Continue \u25B6"}}}};
        // The page with the Continue button, its longest text shown.
        x.sample = [](const kb::ui::BuiltScreen& screen) {
            // ContinuePage is used because it contains everything the plain page has plus the
            // button, so one page shows the fullest case.
            for (kb::GameObject* o : screen.instantiate("ContinuePage", *screen.top, "Pages"))
                if (kb::GameObject* text = o->find("Text"))
                    text->getComponent<kb::Text>()->text =
                        "Drive into the white bay: a lamp turns green for each edge that is in";
        };
        return x;
    }();
    return s;
}

// The Goals text is empty by default and has to be filled with the route's goals before the card
// is of use; the title and button are fixed.
const kb::ui::ScreenDesc& goals() {
    static const kb::ui::ScreenDesc s{"goals",
                                      "GoalsCard",
                                      {{"Title", Kind::Text, "This route"},
                                       {"Goals", Kind::Text, ""},
                                       {"GoalsOk", Kind::Button, "Let's go"}},
                                      true,
                                      ""};
    return s;
}

// No widgets are listed: the description consists of the key and the top object alone. The fade
// further down is described the same way.
const kb::ui::ScreenDesc& introSkip() {
    static const kb::ui::ScreenDesc s{"intro_skip", "Skip", {}, false, ""};
    return s;
}

// A notice with one text and no button, so a player cannot dismiss it through a widget of its own;
// the code that shows it also has to hide it.
const kb::ui::ScreenDesc& infoNotice() {
    static const kb::ui::ScreenDesc s{
        "info_notice",
        "InfoPanel",
        {{"Text", Kind::Text, "Wrong way round: drive into the bay nose first"}},
        true,
        ""};
    return s;
}

// Built like the notice above, with a single default text and no button, but with a top object
// name that no other screen here uses.
const kb::ui::ScreenDesc& unlockNotice() {
    static const kb::ui::ScreenDesc s{"unlock_notice",
                                      "UnlockBusInfo",
                                      {{"Text", Kind::Text, "You can now buy a new bus in the store!"}},
                                      true,
                                      ""};
    return s;
}

const kb::ui::ScreenDesc& fade() {
    static const kb::ui::ScreenDesc s{"fade", "Fade", {}, false, ""};
    return s;
}

// The number of stars depends on the route, so they come from a template, while the summary and
// the captions are fixed. The panel's list has a Menu button only; "Next" belongs to the HUD and
// is moved into a slot on this panel.
const kb::ui::ScreenDesc& complete() {
    static const kb::ui::ScreenDesc s = [] {
        kb::ui::ScreenDesc x{"complete",
                             "CompletePanel",
                             {{"Text", Kind::Text, "Level complete!"},
                              {"Hint", Kind::Text, ""},
                              {"StarsCaption", Kind::Text, "Stars found"},
                              {"Summary", Kind::Text, ""},
                              {"CompleteMenu", Kind::Button, "Menu"}},
                             true,
                             ""};
        // The two paths have no slash, so StarSlot and Star are siblings and both are returned by
        // instantiate(). The empty slot can then stay visible when the star over it is hidden.
        x.templates = {{"StarSlot", {{"StarSlot", Kind::Text, "\u2605"}, {"Star", Kind::Text, "\u2605"}}}};
        // A route with two stars, one found, and the HUD's "Next" in its place.
        x.sample = [](const kb::ui::BuiltScreen& screen) {
            // Two slots are made. In each, only the object named Star is switched: on for i = 0
            // and off for i = 1, which shows one star found out of two.
            for (int i = 0; i < 2; ++i)
                for (kb::GameObject* o : screen.instantiate("StarSlot", *screen.top, "StarRow"))
                    if (o->name() == "Star") o->setActive(i == 0);
            kb::Engine& e = screen.top->engine();
            // Stands in for the HUD's button, which is not part of this screen. As in the HUD's
            // sample, the object is given its components first and is moved into its slot last.
            kb::GameObject* next = e.createObject("Next", screen.top);
            next->addComponent<kb::RectTransform>();
            next->addComponent<kb::Image>()->color = kb::colors::white;
            next->addComponent<kb::Button>();
            kb::ui::moveIntoSlot(*next, screen, "Next");
        };
        return x;
    }();
    return s;
}

// The buttons have the same object names as on the fail panel, FailRestart and FailMenu, so both
// can be looked up in the same way on either panel.
const kb::ui::ScreenDesc& timeUp() {
    static const kb::ui::ScreenDesc s{
        "time_up",
        "TimeUpPanel",
        {{"Title", Kind::Text, "Time's up"},
         {"Text", Kind::Text, "Drive through the green gate before the clock shows 00"},
         {"FailRestart", Kind::Button, "Try again"},
         {"FailMenu", Kind::Button, "Menu"}},
        true,
        ""};
    return s;
}

// The arrows are grouped under ArrowButtons, apart from the steering wheel, so that either way of
// steering can be shown on its own. The reverse lamp is a child of the brake pedal and is
// therefore hidden along with it.
const kb::ui::ScreenDesc& drivingControls() {
    static const kb::ui::ScreenDesc s{"driving_controls",
                                      "MobileControls",
                                      {{"SteeringWheel", Kind::Image, ""},
                                       {"ArrowButtons", Kind::Any, ""},
                                       {"ArrowButtons/ArrowLeft", Kind::Button, "\u25C4"},
                                       {"ArrowButtons/ArrowRight", Kind::Button, "\u25BA"},
                                       {"TiltHint", Kind::Text, ""},
                                       {"BrakePedal/ReverseLamp", Kind::Image, ""},
                                       {"BrakePedal/ReverseLamp/Text", Kind::Text, "R"},
                                       {"AttachTrailer", Kind::Button, "HITCH"},
                                       {"btnHorn", Kind::Button, "HORN"},
                                       {"BrakePedal", Kind::Button, "BRAKE"},
                                       {"AcceleratorPedal", Kind::Button, "GAS"}},
                                      false,
                                      ""};
    return s;
}

// Returns copies, so a caller may change or sort the vector without affecting the shared
// descriptions. The prompt is entered once under the name "Prompt", though prompt() can be called
// with others. This first block holds 25 screens and the loop below adds 9, which makes 34.
std::vector<kb::ui::ScreenDesc> all() {
    std::vector<kb::ui::ScreenDesc> out = {
        boot(),           updatePrompt(),   firstMenu(), welcome(),      pause(),
        settings(),       quit(),           moreGames(), adsTest(),      houseAds(),
        prompt("Prompt"), menuLoading(),    freeCash(),  levelLoading(), rateStars(),
        ratePrompt(),     levelSelection(), store(),     storeError(),   garage(),
        busSelection(),   garageInfo(),     fail(),      complete(),     timeUp()};
    // The level's HUD and the cards over it.
    for (const kb::ui::ScreenDesc* level : {&hud(), &pickUpHud(), &drivingControls(), &tutorial(),
                                            &infoNotice(), &unlockNotice(), &fade(), &goals(), &introSkip()})
        out.push_back(*level);
    // Keys are different for all 34 entries, while top object names repeat, so a lookup in this
    // vector should go by key.
    return out;
}

}  // namespace content::screens
