#pragma once
// Weak handles between objects and components: they read as missing once the target is destroyed.

#include <exception>
#include <memory>
#include <string>

namespace kb {

using AliveToken = std::weak_ptr<const void>;

// Base of everything a handle can point at: objects and components own a token that dies with them.
class Object {
  public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    AliveToken aliveToken() const { return alive_; }
    bool alive() const { return alive_ != nullptr; }

  protected:
    friend class Engine;
    void kill() { alive_.reset(); }

  private:
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

// Thrown by the engine when game code dereferences a missing required handle. The engine catches it at
// the callback boundary, logs the object, component and field, and goes on with the frame.
class MissingReference : public std::exception {
  public:
    explicit MissingReference(const char* field) : field_(field ? field : "?") {}
    const char* what() const noexcept override { return field_; }
    const char* field() const { return field_; }

  private:
    const char* field_;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    // A named field: the name shows in the scene error when it is used while missing.
    explicit Ref(const char* field) : field_(field) {}
    Ref(T* target) { assign(target); }  // NOLINT(google-explicit-constructor): reads like a pointer
    Ref(T* target, AliveToken token) : target_(target), token_(std::move(token)) {}
    template <class U>
    Ref(const Ref<U>& other)
        : target_(other.get()), token_(other.token()), field_(other.field()) {}  // NOLINT

    Ref& operator=(T* target) {
        assign(target);
        return *this;
    }
    Ref& operator=(const Ref& other) {
        target_ = other.target_;
        token_ = other.token_;
        if (!field_) field_ = other.field_;
        return *this;
    }
    Ref(const Ref& other) = default;

    T* get() const { return token_.expired() ? nullptr : target_; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &required(); }
    T& operator*() const { return required(); }
    T& required() const {
        T* p = get();
        if (!p) throw MissingReference(field_);
        return *p;
    }

    void reset() {
        target_ = nullptr;
        token_.reset();
    }
    const AliveToken& token() const { return token_; }
    const char* field() const { return field_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

  private:
    void assign(T* target) {
        target_ = target;
        if (target) {
            token_ = target->aliveToken();
        } else {
            token_.reset();
        }
    }

    T* target_ = nullptr;
    AliveToken token_;
    const char* field_ = nullptr;
};

}  // namespace kb
