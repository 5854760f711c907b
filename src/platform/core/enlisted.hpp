#pragma once
// Components that keep themselves in a list of their kind while enabled, so that a reader (the
// renderer, the widget layout) finds them without searching the scene.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kb {

// The enabled components of one kind on active objects, of every engine, kept as they are enabled and
// disabled: the renderer reads them without searching the scene. In the order they were enabled, but
// a component leaving moves the last one into its place; `order` says which came first.
template <class T>
class Enlisted {
  public:
    static const std::vector<T*>& enlisted() { return list(); }
    // Grows whenever one joins or leaves.
    static std::uint64_t enlistSerial() { return serial(); }
    std::uint64_t enlistOrder() const { return order_; }

  protected:
    Enlisted() : order_(++counter()) {}
    ~Enlisted() { delist(); }
    Enlisted(const Enlisted&) = delete;
    Enlisted& operator=(const Enlisted&) = delete;
    void enlist(T* self) {
        if (slot_ >= 0) return;
        slot_ = static_cast<std::ptrdiff_t>(list().size());
        list().push_back(self);
        ++serial();
    }
    void delist() {
        if (slot_ < 0) return;
        auto& l = list();
        T* last = l.back();
        l[static_cast<std::size_t>(slot_)] = last;
        static_cast<Enlisted*>(last)->slot_ = slot_;
        l.pop_back();
        slot_ = -1;
        ++serial();
    }

  private:
    static std::vector<T*>& list() {
        static std::vector<T*> l;
        return l;
    }
    static std::uint64_t& serial() {
        static std::uint64_t s = 0;
        return s;
    }
    static std::uint64_t& counter() {
        static std::uint64_t c = 0;
        return c;
    }
    std::ptrdiff_t slot_ = -1;
    std::uint64_t order_;
};

}  // namespace kb
