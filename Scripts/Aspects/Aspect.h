#pragma once

#include "engine/core/Event.h"

#include "Scripts/Utils/JsonRead.h"

#include "engine/platform/Json.h"

#include <string_view>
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

template <class T> void to_json(engine::Json& json, const Aspect<T>& aspect) {
    json = engine::Json::object();
    json["m_value"] = aspect.value();
    json["m_defaultValue"] = aspect.defaultValue();
}

// Restores the stored members as they are (see Aspect::restore). A missing member keeps the
// current value; a member of the wrong type throws engine::JsonError naming `context`.
template <class T> void readAspect(const engine::Json& json, Aspect<T>& aspect, std::string_view context) {
    T value = aspect.value();
    T defaultValue = aspect.defaultValue();
    Utils::readMember(json, "m_value", context, value);
    Utils::readMember(json, "m_defaultValue", context, defaultValue);
    aspect.restore(std::move(value), std::move(defaultValue));
}

template <class T> void from_json(const engine::Json& json, Aspect<T>& aspect) {
    readAspect(json, aspect, "aspect");
}

} // namespace Aspects
