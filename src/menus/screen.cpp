/*
 * Applies screen settings as a scene starts: the device is kept awake, the main camera gets a
 * fixed aspect, and the drag threshold is scaled by pixel density so that a drag needs similar
 * finger travel on coarse and dense screens.
 */
#include "menus/screen.hpp"

#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/device/device.hpp"
#include "platform/media/render_model.hpp"

void multiRez::onCreated() {
    kb::device().setNeverSleep(true);
}

void multiRez::onStarted() {
    // Whatever the window's shape, the view stays portrait 9:16; the window shows bars around it.
    if (kb::Camera* camera = kb::Camera::main()) camera->aspect = kAspect;
}

void uiSCrollerAdjustment::onCreated() {
    if (runOnAwake) UpdatePixelDrag(kb::device().screenDpi());
}

void uiSCrollerAdjustment::UpdatePixelDrag(float screenDpi) {
    kb::EventSystem* events = eventSystem.get();
    if (!events) {
        kb::log::warning(
            "Trying to set pixel drag for adapting to screen dpi, but there is no event system assigned to "
            "the "
            "script");
        return;
    }
    // With the default 8 pixels at 100 dpi, a 320 dpi screen gives 8 * 3.2 = 25.6, rounded to 26.
    const float pixels = referencePixelDrag * (screenDpi / static_cast<float>(referenceDPI));
    events->pixelDragThreshold = static_cast<int>(kb::text::roundHalfEven(pixels));
}
