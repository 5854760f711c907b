/*
 * Switches on the message whose index equals the global fail reason, or logs a warning when the
 * list has no such entry.
 */
#include "level/fail_texts.hpp"

#include <string>

#include "platform/core/log.hpp"
#include "state/global_constant.hpp"

void texts::onEnabled() {
    const int reason = GlobalConstant::failReason;
    if (reason < 0 || reason >= static_cast<int>(txt.size())) {
        kb::log::warning("The fail panel has no message for the reason " + std::to_string(reason));
        return;
    }
    txt[static_cast<std::size_t>(reason)]->setActive(true);
}
