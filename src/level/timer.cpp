#include "level/timer.hpp"

#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"

void timer::onStarted() {
    time = 10.0f;
}

void timer::onFrame() {
    if (time >= 0.0f) {
        time -= engine().time().deltaTime();
        // A long frame can carry the count below zero; the panel opens in that same frame, and the
        // text stays "00" rather than showing a minus sign.
        const float shown = std::floor(time);
        timeTxt->text = "0" + kb::text::whole(shown < 0.0f ? 0 : static_cast<std::int64_t>(shown));
    }
    if (time < 1.0f) {
        failedPanel->setActive(true);
        controllPanel->setActive(false);
        engine().destroy(&gameObject());
    }
}
