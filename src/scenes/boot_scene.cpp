#include "scenes/boot_scene.hpp"

#include <algorithm>

#include "menus/scene_loading.hpp"
#include "menus/screen.hpp"
#include "platform/media/render_model.hpp"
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
        if (!l || !f) return;
        elapsed_ += engine().time().deltaTime();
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
    ui::box(e, "Backdrop", canvas, ui::kCanvasSize * 3.0f, {0.06f, 0.07f, 0.09f, 1.0f});
    ui::text(e, "Title", canvas, "KERBSIDE", {520.0f, 96.0f}, {72.0f, ui::kAccent}, ui::kCentre,
             {0.0f, 110.0f});
    ui::text(e, "Subtitle", canvas, "City bus driver", {480.0f, 40.0f}, {26.0f, kb::colors::white},
             ui::kCentre, {0.0f, 40.0f});
    kb::GameObject* track =
        ui::box(e, "Bar", canvas, {360.0f, 18.0f}, {1.0f, 1.0f, 1.0f, 0.14f}, ui::kCentre, {0.0f, -60.0f});
    kb::GameObject* fill = ui::box(e, "Fill", track, {360.0f, 18.0f}, ui::kAccent);
    fill->getComponent<kb::Image>()->fillAmount = 0.0f;
    ui::text(e, "Loading", canvas, "Loading", {300.0f, 30.0f}, {20.0f, ui::kMuted}, ui::kCentre,
             {0.0f, -95.0f});
    auto* progress = canvas->addComponent<BootProgress>();
    progress->boot = boot;
    progress->fill = fill->getComponent<kb::Image>();
}

}  // namespace content
