/*
 * Creates two objects: one with the remote configuration's connector and the more-games component,
 * the other with the update prompt on a canvas of its own. The HTTP client is started before
 * either exists. The prompt's wording is settled once, while the scene is built, from the stored
 * and the running version.
 */
#include "scenes/outbound_services.hpp"

#include "platform/net/http_client.hpp"
#include "rewards/more_game.hpp"
#include "rewards/tarvo_data_connector.hpp"
#include "rewards/update_game.hpp"
#include "screens/screen_list.hpp"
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
    // Added after the connector's four fields are filled, so the two never share the object while
    // the settings are incomplete.
    o->addComponent<MoreGame>();
}

void addUpdatePrompt(kb::Engine& e) {
    kb::GameObject* o = e.createObject("UpDateGame");
    o->addComponent<kb::Canvas>()->sortingOrder = 40;  // over the menu's own panels
    o->addComponent<kb::RectTransform>()->size = ui::kCanvasSize;
    const kb::ui::BuiltScreen screen = kb::ui::buildScreen(e, o, screens::updatePrompt());
    kb::GameObject* panel = screen.top;
    // Says which version is out when the stored one is what the prompt will ask for.
    const std::string& running = state::buildConfig().version;
    const std::string published = keys::read(keys::version, running);
    // The stored version is quoted only if it has at most 16 characters and no line break or tab:
    // "1.4.2" passes, a text of 40 characters gets the general sentence.
    const bool shortText = published.size() <= 16 && published.find_first_of("\n\r\t") == std::string::npos;
    screen.text("Description")->text = UpDateGame::updateRequired(published, running) && shortText
                                           ? "Version " + published + " is out; you have " + running + "."
                                           : "A new version of Kerbside is out.";
    // Sits on the canvas object and not on the panel, so hiding the panel does not switch it off.
    auto* update = o->addComponent<UpDateGame>();
    update->upgradePopUp = panel;
    screen.button("Update")->addListener("btnUpdate", update, &UpDateGame::btnUpdate);
    screen.button("Later")->addListener("btnCancel", update, &UpDateGame::btnCancel);
}

}  // namespace

void addOutboundServices(kb::Engine& e) {
    addRemoteConfiguration(e);
    addUpdatePrompt(e);
}

}  // namespace content
