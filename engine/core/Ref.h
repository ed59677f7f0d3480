#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace engine {

class SceneObject;
class Component;
class Transform;

namespace detail {

// Shared between a scene object or component and every handle to it; the owner clears it
// when the target is really gone, so a handle never dangles.
struct Life {
    bool alive = true;
};
using LifeToken = std::shared_ptr<Life>;

const LifeToken& lifeOf(const SceneObject* object);
const LifeToken& lifeOf(const Component* component);
const LifeToken& lifeOf(const Transform* transform); // the transform lives as long as its object

[[noreturn]] void throwEmptyRef();

} // namespace detail

// A weak handle to a scene object, a transform or a component. It reads empty once the target
// has been destroyed (from the end of the frame in which destroy() was called). Dereferencing an
// empty handle throws std::logic_error instead of touching freed memory.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) {
            life_ = detail::lifeOf(target);
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other)
        : ptr_(other.ptr_), life_(other.life_) {}

    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* p = get();
        if (!p) {
            detail::throwEmptyRef();
        }
        return *p;
    }
    explicit operator bool() const { return get() != nullptr; }

    // Two handles are equal when they reach the same live target; all empty handles are equal.
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* other) const { return get() == other; }

    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    // Casts to a derived type (dynamic_cast); empty when the target is not one.
    template <class U> Ref<U> as() const {
        U* p = dynamic_cast<U*>(get());
        return p ? Ref<U>(p) : Ref<U>();
    }

private:
    template <class U> friend class Ref;

    T* ptr_ = nullptr;
    std::shared_ptr<const detail::Life> life_;
};

template <class T> Ref<T> makeRef(T& target) {
    return Ref<T>(&target);
}
template <class T> Ref<T> makeRef(T* target) {
    return Ref<T>(target);
}

} // namespace engine
