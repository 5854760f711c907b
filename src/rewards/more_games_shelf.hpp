#pragma once
// The more-games prompt's shelf: a tile for each downloaded more-games picture, opening its link.

#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace kb {
class Image;
class Text;
}  // namespace kb

class MoreGamesShelf : public kb::Component {
  public:
    // Tile i shows slot i of MoreGame::moreGameImage; a tile whose picture has not arrived is hidden.
    std::vector<kb::Ref<kb::Image>> tiles;
    // Shown while no tile is.
    kb::Ref<kb::Text> emptyText{"emptyText"};

    // Opens the link of game `index`, when the stored list has one.
    void OpenGame(int index);

  protected:
    void onEnabled() override { refresh(); }
    // Pictures may arrive while the prompt is open.
    void onFrame() override { refresh(); }

  private:
    void refresh();
};
