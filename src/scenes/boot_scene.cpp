/*
 * Builds the boot scene: the LoadLevel step, a camera, and a canvas whose bar is driven by
 * BootProgress. The bar measures its own elapsed time against LoadLevel's Delay and does not
 * control the loading.
 */
#include "scenes/boot_scene.hpp"

#include <algorithm>

#include "menus/scene_loading.hpp"
#include "menus/screen.hpp"
#include "platform/media/render_model.hpp"
#include "screens/screen_list.hpp"
#include "screens/ui_style.hpp"

namespace content {
namespace {

// The bar follows the boot step's wait: the boot has nothing else to do before the menu loads.
class BootProgress final : public kb::Component {
  public:
    kb::Ref<LoadLevel> boot;
    kb::Ref<kb::Image> fill;

  protected:
    void onFrame() override {
        const LoadLevel* l = boot.get();
        kb::Image* f = fill.get();
        // Either reference may be empty, and time is then not counted.
        if (!l || !f) return;
        elapsed_ += engine().time().deltaTime();
        // With a Delay of 4, one elapsed second fills 0.25; past 4 the clamp holds it at 1. A
        // Delay of zero shows a full bar and avoids the division.
        f->fillAmount = l->Delay > 0.0f ? std::clamp(elapsed_ / l->Delay, 0.0f, 1.0f) : 1.0f;
    }

  private:
    float elapsed_ = 0.0f;
};

}  // namespace

void buildBootScene(kb::Engine& e) {
    auto* boot = e.createObject("LoadLevel")->addComponent<LoadLevel>();
    e.createObject("Screen")->addComponent<multiRez>();
    auto* camera = e.createObject("Main Camera");
    camera->setTag("MainCamera");
    camera->addComponent<kb::Camera>();

    auto* canvas = e.createObject("Canvas");
    canvas->addComponent<kb::Canvas>();
    canvas->addComponent<kb::RectTransform>()->size = ui::kCanvasSize;
    const kb::ui::BuiltScreen screen = kb::ui::buildScreen(e, canvas, screens::boot());
    kb::Image* fill = screen.find("Bar/Fill")->getComponent<kb::Image>();
    fill->fillAmount = 0.0f;
    auto* progress = canvas->addComponent<BootProgress>();
    progress->boot = boot;
    progress->fill = fill;
}

}  // namespace content
