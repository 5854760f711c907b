#include "scenes/outbound_services.hpp"

#include "platform/net/http_client.hpp"
#include "rewards/more_game.hpp"
#include "rewards/tarvo_data_connector.hpp"
#include "rewards/update_game.hpp"
#include "screens/ui_style.hpp"
#include "state/build_config.hpp"
#include "state/store_keys.hpp"

namespace content {
namespace {

void addRemoteConfiguration(kb::Engine& e) {
    kb::net::http().start();  // while the scene is built, not in a frame of play
    kb::GameObject* o = e.createObject("MoreGame");
    auto* connector = o->addComponent<TarvoDataConnector>();
    const state::RemoteService& remote = state::buildConfig().remote;
    connector->webServiceUrl = remote.webServiceUrl;
    connector->spreadsheetId = remote.spreadsheetId;
    connector->worksheetName = remote.worksheetName;
    connector->password = remote.password;
    o->addComponent<MoreGame>();
}

void addUpdatePrompt(kb::Engine& e) {
    kb::GameObject* o = e.createObject("UpDateGame");
    o->addComponent<kb::Canvas>()->sortingOrder = 40;  // over the menu's own panels
    o->addComponent<kb::RectTransform>()->size = ui::kCanvasSize;
    kb::GameObject* panel = ui::modal(e, "UpgradePopUp", o, {460.0f, 330.0f});
    ui::text(e, "Title", panel, "Update available", {420.0f, 56.0f}, {34.0f, ui::kAccent}, ui::kCentre,
             {0.0f, 105.0f});
    // Says which version is out when the stored one is what the prompt will ask for.
    const std::string& running = state::buildConfig().version;
    const std::string published = keys::read(keys::version, running);
    const bool shortText = published.size() <= 16 && published.find_first_of("\n\r\t") == std::string::npos;
    const std::string description = UpDateGame::updateRequired(published, running) && shortText
                                        ? "Version " + published + " is out; you have " + running + "."
                                        : "A new version of Kerbside is out.";
    ui::text(e, "Description", panel, description, {420.0f, 36.0f}, ui::kBody, ui::kCentre, {0.0f, 35.0f});
    ui::text(e, "Hint", panel, "Get it from the store.", {420.0f, 30.0f}, {18.0f, ui::kMuted}, ui::kCentre,
             {0.0f, -5.0f});
    auto* update = o->addComponent<UpDateGame>();
    update->upgradePopUp = panel;
    ui::button(e, "Update", panel, "Update", {190.0f, 64.0f}, ui::kAccent, ui::kCentre, {-105.0f, -95.0f},
               24.0f)
        ->addListener("btnUpdate", update, &UpDateGame::btnUpdate);
    ui::button(e, "Later", panel, "Later", {190.0f, 64.0f}, ui::kLight, ui::kCentre, {105.0f, -95.0f}, 24.0f)
        ->addListener("btnCancel", update, &UpDateGame::btnCancel);
}

}  // namespace

void addOutboundServices(kb::Engine& e) {
    addRemoteConfiguration(e);
    addUpdatePrompt(e);
}

}  // namespace content
