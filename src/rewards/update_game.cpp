/*
 * Compares the stored version with the running one once at start and shows the update panel if
 * they differ.
 */
#include "rewards/update_game.hpp"

#include "platform/core/engine.hpp"
#include "rewards/more_game.hpp"
#include "rewards/rate_us.hpp"
#include "state/build_config.hpp"
#include "state/store_keys.hpp"

bool UpDateGame::updateRequired(std::string_view stored, std::string_view running) {
    return !stored.empty() && stored != running;
}

void UpDateGame::onStarted() {
    engine().dontDestroyOnLoad(&gameObject());
    const std::string& running = state::buildConfig().version;
    // With nothing stored, the read returns the running version, so the panel is not shown.
    if (updateRequired(keys::read(keys::version, running), running)) upgradePopUp->setActive(true);
}

void UpDateGame::btnUpdate() {
    openStorePage();
}

void UpDateGame::btnCancel() {
    if (restrictUpdate) return;
    upgradePopUp->setActive(false);
    // Scene changes do not remove this object, so it is destroyed here.
    engine().destroy(&gameObject());
}
