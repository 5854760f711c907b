#pragma once
// Animation controllers: boolean parameters that the scene's clips follow.

#include <map>
#include <string>

#include "platform/core/component.hpp"

namespace kb {

class Animator : public Component {
  public:
    void setBool(const std::string& name, bool value) { bools_[name] = value; }
    // An unset parameter reads false.
    bool getBool(const std::string& name) const {
        auto it = bools_.find(name);
        return it != bools_.end() && it->second;
    }
    const std::map<std::string, bool>& bools() const { return bools_; }

  private:
    std::map<std::string, bool> bools_;
};

}  // namespace kb
