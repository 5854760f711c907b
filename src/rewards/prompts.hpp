#pragma once
// The menu's small prompts that lead out of the game: privacy policy, social page, more games, exit,
// and the quit panel's cross-promotion entry.

#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace kb {
class GameObject;
class Text;
}  // namespace kb

// The shape the four yes/no prompts share: a description, picked at random each time the prompt
// opens when showRandomDescriptions is set.
class DescriptionPrompt : public kb::Component {
  public:
    std::vector<std::string> descritions;
    bool showRandomDescriptions = false;
    kb::Ref<kb::Text> descriptionText{"descriptionText"};

    // Closes the prompt.
    void btnNo();

  protected:
    void onEnabled() override;
    void close();
};

class PrivacyPolicy : public DescriptionPrompt {
  public:
    // With an advertising manager: opens its privacy-policy link and closes; without one, nothing.
    void btnYes();
};

class _MoreGames : public DescriptionPrompt {
  public:
    // With an advertising manager: opens its more-games link and closes; without one, nothing.
    void btnYes();
};

class facebook : public DescriptionPrompt {
  public:
    // Closes, then opens the social page.
    void btnYes();
    // With an advertising manager: its social page, in the app when present.
    void FacebookClick();

  private:
    static bool checkPackageAppIsPresent(const std::string& package);
};

class popupExit : public DescriptionPrompt {
  public:
    // Quits the application.
    void btnYes();
};

// A social-page button of its own: the build's page, with or without an advertising manager.
class FacebookPage : public kb::Component {
  public:
    void ButtonClick();

  private:
    static bool checkPackageAppIsPresent(const std::string& package);
};

// The quit panel: exactly one of its cross-promotion entries shows each time it opens.
class QuitGame_Manager : public kb::Component {
  public:
    std::vector<kb::Ref<kb::GameObject>> Games;

    void OpenLink(const std::string& url);

  protected:
    void onEnabled() override;
};
