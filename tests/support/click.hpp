#pragma once
// A player's tap on a button: delivered at the next frame's input step, like the window's clicks.

#include "platform/core/engine.hpp"
#include "platform/ui/widgets.hpp"

namespace support {

inline void postClick(kb::Engine& engine, kb::Button& button) {
    kb::Ref<kb::Button> ref(&button);
    engine.postInput([ref] {
        if (ref) ref->click();
    });
}

}  // namespace support
