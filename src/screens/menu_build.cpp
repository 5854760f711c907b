/*
 * Finds the first menu's buttons by name, copies a template for one that is not there, and records
 * the result in the MenuBuild. addMenuButton runs firstMenuButton first and binds afterwards, so a
 * copied button already has its final name when bindBtnClick reads it. A null result means that
 * neither a button nor a usable template was found, and it has been logged.
 */
#include "screens/menu_build.hpp"

#include <string>

#include "menus/main_menu.hpp"
#include "platform/core/log.hpp"

namespace content {
namespace {

kb::Button* namedButtonUnder(const kb::GameObject& o, const std::string& name) {
    for (const kb::GameObject* c : o.children()) {
        if (c->name() == name)
            if (auto* b = c->getComponent<kb::Button>()) return b;
        // Depth first: an object with the right name but no Button does not end the search, which
        // goes on into its children.
        if (kb::Button* b = namedButtonUnder(*c, name)) return b;
    }
    return nullptr;
}

}  // namespace

void bindBtnClick(kb::Button& button, const kb::Ref<Main_menu>& menu) {
    // The name is copied at binding time, so a later setName does not change what BtnClick
    // receives.
    button.addListener("BtnClick", [menu, name = button.gameObject().name()] {
        if (Main_menu* m = menu.get()) m->BtnClick(name);
    });
}

kb::Button* MenuBuild::button(const std::string& name) const {
    for (const auto& b : buttons)
        if (b && b->gameObject().name() == name) return b.get();
    return nullptr;
}

kb::Button* firstMenuButton(MenuBuild& b, const std::string& name, const std::string& caption) {
    kb::GameObject* first = b.firstMenu.get();
    kb::Button* button = first ? namedButtonUnder(*first, name) : nullptr;
    if (!button) {
        for (kb::GameObject* o :
             b.firstScreen.instantiate("MenuButton", b.menuButtons.required(), "MoreButtons")) {
            o->setName(name);
            if (kb::GameObject* label = o->find("Label"))
                if (auto* t = label->getComponent<kb::Text>()) t->text = caption;
            button = o->getComponent<kb::Button>();
        }
    }
    if (!button) {
        kb::log::error("The first menu has no button '" + name + "' and no template to make one");
        return nullptr;
    }
    b.buttons.emplace_back(button);
    return button;
}

kb::Button* addMenuButton(MenuBuild& b, const std::string& name, const std::string& caption) {
    kb::Button* button = firstMenuButton(b, name, caption);
    if (button) bindBtnClick(*button, b.menu);
    return button;
}

}  // namespace content
