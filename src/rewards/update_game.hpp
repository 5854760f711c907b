#pragma once
// The update prompt: survives scene changes and shows its panel when the newest published version
// differs from the running one.

#include <string>
#include <string_view>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"

namespace kb {
class GameObject;
}

class UpDateGame : public kb::Component {
  public:
    kb::Ref<kb::GameObject> upgradePopUp{"upgradePopUp"};
    // The panel cannot be dismissed.
    bool restrictUpdate = false;

    // Opens this application's store page; the panel stays.
    void btnUpdate();
    // Hides the panel and removes the prompt, unless restrictUpdate.
    void btnCancel();

    // The stored newest version (read with the running one as default) asks for an update when it
    // is not empty and differs from the running version in any way, older versions included.
    static bool updateRequired(std::string_view stored, std::string_view running);

  protected:
    void onStarted() override;
};
