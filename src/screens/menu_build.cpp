#include "screens/menu_build.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "menus/main_menu.hpp"
#include "screens/ui_style.hpp"

namespace content {

kb::Button* namedButton(MenuBuild& b, const std::string& name, kb::GameObject* parent,
                        const std::string& caption, kb::Vec2 size, kb::Color color, kb::Vec2 anchor,
                        kb::Vec2 offset, float fontSize) {
    kb::Button* button = ui::button(*b.engine, name, parent, caption, size, color, anchor, offset, fontSize);
    b.buttons.emplace_back(button);
    return button;
}

void bindBtnClick(kb::Button& button, const kb::Ref<Main_menu>& menu) {
    button.addListener("BtnClick", [menu, name = button.gameObject().name()] {
        if (Main_menu* m = menu.get()) m->BtnClick(name);
    });
}

void layOutMenuButtons(kb::GameObject& row) {
    // Up to three to a row, rows going down; the quit button always last.
    std::vector<kb::GameObject*> buttons = row.children();
    if (auto quit = std::find_if(buttons.begin(), buttons.end(),
                                 [](const kb::GameObject* o) { return o->name() == "btnQuit"; });
        quit != buttons.end()) {
        kb::GameObject* q = *quit;
        buttons.erase(quit);
        buttons.push_back(q);
    }
    const int n = static_cast<int>(buttons.size());
    for (int i = 0; i < n; ++i) {
        const int inRow = std::min(3, n - (i / 3) * 3);
        const int col = i % 3;
        const float x = (static_cast<float>(col) - static_cast<float>(inRow - 1) * 0.5f) * 166.0f;
        const float y = 40.0f - static_cast<float>(i / 3) * 66.0f;
        buttons[static_cast<std::size_t>(i)]->setLocalPosition({x, y, 0.0f});
    }
}

kb::Button* MenuBuild::button(const std::string& name) const {
    for (const auto& b : buttons)
        if (b && b->gameObject().name() == name) return b.get();
    return nullptr;
}

kb::Button* addMenuButton(MenuBuild& b, const std::string& name, const std::string& caption) {
    kb::GameObject& row = b.menuButtons.required();
    kb::Button* button =
        namedButton(b, name, &row, caption, {156.0f, 58.0f}, ui::kLight, ui::kCentre, {0.0f, 0.0f}, 22.0f);
    bindBtnClick(*button, b.menu);
    layOutMenuButtons(row);
    return button;
}

}  // namespace content
