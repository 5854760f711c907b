/*
 * Mirrors the static picture slots of MoreGame onto the tiles by polling, so neither class has to
 * notify the other.
 */
#include "rewards/more_games_shelf.hpp"

#include "platform/core/game_object.hpp"
#include "platform/device/device.hpp"
#include "platform/ui/widgets.hpp"
#include "rewards/more_game.hpp"

void MoreGamesShelf::refresh() {
    bool any = false;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        kb::Image* tile = tiles[i].get();
        if (!tile) continue;
        // There may be more tiles than slots; the surplus ones get no sprite and are hidden.
        const kb::SpriteRef sprite =
            i < MoreGame::moreGameImage.size() ? MoreGame::moreGameImage[i] : nullptr;
        if (tile->sprite != sprite) tile->sprite = sprite;
        tile->gameObject().setActive(sprite != nullptr);
        any = any || sprite;
    }
    if (kb::Text* t = emptyText.get()) t->gameObject().setActive(!any);
}

void MoreGamesShelf::OpenGame(int index) {
    // Checked against the links, not the pictures: the two lists are split separately and may
    // differ in length.
    if (index < 0 || static_cast<std::size_t>(index) >= MoreGame::MoreGameLinks.size()) return;
    kb::device().openUrl(MoreGame::MoreGameLinks[static_cast<std::size_t>(index)]);
}
