#pragma once

#include "engine/core/Event.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace Aspects {

// An observable value: every assignment is preprocessed, stored, and then announced to the
// subscribers with the old and the new value, also when nothing changed.
//
// A copy is a new observable with the same values and no subscribers; assigning one aspect
// to another replaces the values only, so whoever follows the target keeps following it.
template <class T> class Aspect {
public:
    using ChangeEvent = engine::Event<Aspect<T>&, T, T>;

    explicit Aspect(T defaultValue) : m_value(defaultValue), m_defaultValue(std::move(defaultValue)) {}
    Aspect(const Aspect& other) : m_value(other.m_value), m_defaultValue(other.m_defaultValue) {}
    Aspect& operator=(const Aspect& other) {
        m_value = other.m_value;
        m_defaultValue = other.m_defaultValue;
        return *this;
    }
    virtual ~Aspect() { detachOnChangeEvents(); }

    const T& value() const { return m_value; }
    void setValue(T assigned) {
        T oldValue = m_value;
        T newValue = preprocessValue(std::move(assigned));
        m_value = newValue;
        triggerOnChangeEvent(std::move(oldValue), std::move(newValue));
    }

    const T& defaultValue() const { return m_defaultValue; }
    void setDefaultValue(T value) { m_defaultValue = std::move(value); }

    // Handlers take (aspect, old value, new value).
    ChangeEvent onChange;

    void detachOnChangeEvents() { onChange.clear(); }

    // Restoring from a stored form writes the fields as they are: no preprocessing, no notice.
    void restore(T value, T defaultValue) {
        m_value = std::move(value);
        m_defaultValue = std::move(defaultValue);
    }

protected:
    virtual void triggerOnChangeEvent(T oldValue, T newValue) {
        if (!onChange.empty()) {
            onChange.raise(*this, std::move(oldValue), std::move(newValue));
        }
    }
    virtual T preprocessValue(T processedValue) { return processedValue; }

    T m_value;
    T m_defaultValue;
};

template <class T> void to_json(nlohmann::ordered_json& json, const Aspect<T>& aspect) {
    json = nlohmann::ordered_json::object();
    json["m_value"] = aspect.value();
    json["m_defaultValue"] = aspect.defaultValue();
}

namespace detail {
// A member missing from a stored object keeps the current value; anything that is not an object,
// or a member of the wrong type, is an error of the reader.
template <class V> V memberOr(const nlohmann::ordered_json& json, const char* name, const V& current) {
    if (json.is_object() && !json.contains(name)) {
        return current;
    }
    return json.at(name).template get<V>();
}
} // namespace detail

template <class T> void from_json(const nlohmann::ordered_json& json, Aspect<T>& aspect) {
    T value = detail::memberOr(json, "m_value", aspect.value());
    T defaultValue = detail::memberOr(json, "m_defaultValue", aspect.defaultValue());
    aspect.restore(std::move(value), std::move(defaultValue));
}

} // namespace Aspects
