/*
 * Fetches the more-games pictures and keeps them as sprites in a static array that outlives scene
 * changes. Start-up asks the connector beside it to connect, then waits moreGameLoadingTime before
 * reading the stored, comma-separated lists. Each address gets its own sequence, which fills the
 * slot of the same index, so pictures may arrive in any order.
 */
#include "rewards/more_game.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/net/image_download.hpp"
#include "rewards/tarvo_data_connector.hpp"
#include "state/store_keys.hpp"

void MoreGame::onCreated() {
    engine().dontDestroyOnLoad(&gameObject());
    instance = this;
}

void MoreGame::onStarted() {
    if (auto* connector = gameObject().getComponent<TarvoDataConnector>()) {
        connector->Connect();
    } else {
        kb::log::error(gameObject().name() + ": MoreGame has no TarvoDataConnector beside it");
    }
    // The delayed call holds a Ref and tests it, so nothing runs if this component is gone by
    // then.
    kb::Ref<MoreGame> self(this);
    invoke("DownloadImages", moreGameLoadingTime, [self] {
        if (self) self->DownloadImages();
    });
}

// Empty entries keep later positions aligned: "a,,b" gives "a", "" and "b", and "a," gives "a" and
// "".
std::vector<std::string> MoreGame::splitList(const std::string& text) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

std::string MoreGame::spriteName(std::size_t index) {
    return "more-games/" + std::to_string(index);
}

void MoreGame::DownloadImages() {
    if (const std::string links = keys::read(keys::moreGamesLinks); !links.empty())
        MoreGameLinks = splitList(links);
    const std::string images = keys::read(keys::moreGameImageLink);
    if (images.empty()) return;
    const std::vector<std::string> addresses = splitList(images);
    ++round_;
    // Every address gets an empty slot, even past the download limit: 30 addresses make 30 slots,
    // of which the first 24 are loaded.
    moreGameImage.assign(addresses.size(), nullptr);
    // The list comes from the network: a bound on the pictures keeps its memory bounded too.
    const std::size_t loaded = std::min(addresses.size(), kMaxPictures);
    if (loaded < addresses.size())
        kb::log::warning("More-games list names " + std::to_string(addresses.size()) +
                         " pictures; the first " + std::to_string(loaded) + " are loaded");
    for (std::size_t i = 0; i < loaded; ++i)
        startSequence("loadBgImage", loadBgImage(addresses[i], static_cast<int>(i)));
}

// The address is taken by value because the sequence outlives the caller's local list.
kb::Sequence MoreGame::loadBgImage(std::string imgURL, int index) {
    kb::log::info("ImageURL:" + imgURL);
    const int round = round_;
    std::shared_ptr<kb::net::ImageDownload> download = kb::net::downloadImage(imgURL, kMaxPictureSide);
    co_await kb::waitFor(download);
    // The array may have been rebuilt during the wait: a download begun in round 1 that ends after
    // round_ became 2 is dropped here.
    if (round != round_ || static_cast<std::size_t>(index) >= moreGameImage.size()) co_return;
    if (!download->picture()) {
        kb::log::warning("More-games picture " + std::to_string(index) + " left empty: " + download->error());
        co_return;
    }
    const std::string sprite = spriteName(static_cast<std::size_t>(index));
    // The picture is published under the slot's name, such as more-games/3, before the sprite of
    // that name is made.
    kb::net::publishPicture(sprite, download->takePicture());
    moreGameImage[static_cast<std::size_t>(index)] = kb::makeSprite(sprite);
}
