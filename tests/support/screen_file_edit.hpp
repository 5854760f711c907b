#pragma once
// Edits of a screen file's widget tree for tests that move a button and play the game as before.

#include <nlohmann/json.hpp>
#include <string>

namespace test_support {

// Takes the node named `name` out of whatever children list holds it (null when there is none).
inline nlohmann::json takeOut(nlohmann::json& node, const std::string& name) {
    if (!node.contains("children")) return nullptr;
    auto& children = node["children"];
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (it->value("name", "") == name) {
            nlohmann::json out = *it;
            children.erase(it);
            return out;
        }
        if (nlohmann::json found = takeOut(*it, name); !found.is_null()) return found;
    }
    return nullptr;
}

// Puts `row` where the node named `name` is.
inline bool replace(nlohmann::json& node, const std::string& name, const nlohmann::json& row) {
    if (!node.contains("children")) return false;
    for (auto& child : node["children"]) {
        if (child.value("name", "") == name) {
            child = row;
            return true;
        }
        if (replace(child, name, row)) return true;
    }
    return false;
}

}  // namespace test_support
