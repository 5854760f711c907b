#pragma once
// A remembered tag lookup for per-frame users: the object found stays the answer while it is active
// and keeps its tag, so a frame costs no walk over the scene; while nothing is found, the scene is
// searched again only every few calls.

#include <string>
#include <utility>

#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/ref.hpp"

namespace kb {

class TaggedObject {
  public:
    explicit TaggedObject(std::string tag, int retryEvery = 15)
        : tag_(std::move(tag)), retryEvery_(retryEvery) {}

    GameObject* get(const Engine& engine) {
        if (GameObject* o = found_.get(); o && o->activeInHierarchy() && o->compareTag(tag_)) return o;
        found_.reset();
        if (wait_ > 0) {
            --wait_;
            return nullptr;
        }
        GameObject* o = engine.findWithTag(tag_);
        found_ = o;
        if (!o) wait_ = retryEvery_ - 1;
        return o;
    }
    const std::string& tag() const { return tag_; }

  private:
    std::string tag_;
    int retryEvery_;
    int wait_ = 0;
    Ref<GameObject> found_;
};

}  // namespace kb
