#pragma once

#include "Scripts/Utils/TypeName.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

#include <vector>

namespace GameSystem {

// A component that exists once in the loaded scene. getInstance() searches the scene on every
// call (inactive objects included), so keep it to set-up and events, never per frame.
//
// With none or several in the scene it logs the error and returns what the last successful
// search found. That is held weakly: once its scene is gone it reads as null, never dangles.
template <class T> class SingletonSceneInstance : public engine::Component {
public:
    static T* getInstance() {
        const std::vector<T*> found = engine::findObjectsOfType<T>(true);
        if (found.empty()) {
            engine::log::error("No instance of type " + Utils::fullTypeName<T>() + " found on scene!");
        } else if (found.size() == 1) {
            instance = engine::Ref<T>(found.front());
        } else {
            engine::log::error("There are more than 1 instance of type " + Utils::fullTypeName<T>() +
                               " found on scene! Singleton can't be called.");
        }
        return instance.get();
    }

protected:
    // The instance found by the last successful search; not cleared when it is destroyed.
    static inline engine::Ref<T> instance;
};

} // namespace GameSystem
