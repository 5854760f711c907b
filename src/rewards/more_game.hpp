#pragma once
// The more-games cache: survives scene changes, starts the remote configuration fetch, and a few
// seconds later downloads the more-games pictures named in the stored lists.

#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/widgets.hpp"
#include "state/store_keys.hpp"

class MoreGame : public kb::Component {
  public:
    // The newest MoreGame.
    static inline kb::Ref<MoreGame> instance;
    static constexpr const char* MoreGameLink = keys::moreGamesLinks.name;
    static constexpr const char* MoreGameImageLink = keys::moreGameImageLink.name;
    static constexpr const char* Version = keys::version.name;
    // The downloaded pictures as sprites, index-aligned with the image addresses; none in a slot
    // whose download has not arrived or failed.
    static inline std::vector<kb::SpriteRef> moreGameImage;
    static inline std::vector<std::string> MoreGameLinks;
    int moreGameLoadingTime = 8;
    // At most this many pictures are downloaded, each at most this many pixels a side.
    static constexpr std::size_t kMaxPictures = 24;
    static constexpr int kMaxPictureSide = 1024;

    // Splits the stored lists and starts one download per image address.
    void DownloadImages();

    // The text split at every comma, empty entries kept; an empty text gives no entries.
    static std::vector<std::string> splitList(const std::string& text);
    // The sprite a slot's picture is drawn as.
    static std::string spriteName(std::size_t index);

  protected:
    void onCreated() override;
    void onStarted() override;

  private:
    kb::Sequence loadBgImage(std::string imgURL, int index);
    // Bumped by each DownloadImages, so a download of an earlier round cannot fill a newer array.
    static inline int round_ = 0;
};
