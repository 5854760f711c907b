/*
 * Carries button presses to their bound actions and works out how far a widget has faded in.
 * Listeners run in the order they were added, and adding an operation twice makes it run twice.
 */
#include "platform/ui/widgets.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace kb {

void Button::addListener(std::string operation, Binding action) {
    listeners_.push_back({std::move(operation), std::move(action)});
}

void FadeIn::onEnabled() {
    shownAt_ = engine().time().realtimeSinceStartup();
}

float FadeIn::opacity() const {
    if (seconds <= 0.0f) return 1.0f;
    // With seconds at 0.15, 0.06 s after showing gives 0.4; the clamp holds it at 1 once the time
    // is up.
    const double since = engine().time().realtimeSinceStartup() - shownAt_;
    return static_cast<float>(std::clamp(since / static_cast<double>(seconds), 0.0, 1.0));
}

bool Button::click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    // Copy first: a listener may rebind or destroy this button.
    const auto listeners = listeners_;
    for (const auto& l : listeners) {
        // Other listeners still run after an expired one, and the click counts as delivered even
        // if none could be called.
        if (l.action.bound && l.action.target.expired()) {
            log::error("Scene error: button '" + gameObject().name() + "' is bound to '" + l.operation +
                       "' of a destroyed object; the press does nothing");
            continue;
        }
        if (l.action.call) engine().guard(this, "click", l.action.call);
    }
    return true;
}

std::vector<std::string> Button::boundOperations() const {
    std::vector<std::string> out;
    for (const auto& l : listeners_) out.push_back(l.operation);
    return out;
}

EventSystem* EventSystem::current() {
    return Engine::exists() ? Engine::current().findObjectOfType<EventSystem>() : nullptr;
}

}  // namespace kb
