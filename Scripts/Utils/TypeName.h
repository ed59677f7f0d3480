#pragma once

#include <string>
#include <typeinfo>

namespace engine {
template <class T> class Ref;
}

namespace Utils {

// "GameSystem::Level::LevelManager" as the game writes type names in its log: namespace path and
// class name joined by dots ("GameSystem.Level.LevelManager").
std::string dottedTypeName(const std::type_info& type);

namespace detail {
template <class T> struct ItemType { using type = T; };
template <class T> struct ItemType<T*> : ItemType<T> {};
template <class T> struct ItemType<engine::Ref<T>> : ItemType<T> {};
} // namespace detail

// The full name of T; a pointer or a weak handle names the type it points at.
template <class T> std::string fullTypeName() {
    return dottedTypeName(typeid(typename detail::ItemType<T>::type));
}

} // namespace Utils
