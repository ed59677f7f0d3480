#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <map>
#include <vector>

namespace engine {
class Collider;
}

namespace GameItems {

class MergeObject;

// One of a linked pair of portals: an animal that enters its trigger volume comes out of the
// linked portal, its motion turned to match. Its scene object carries a box collider, which the
// portal makes a trigger volume.
class Portal : public engine::Component {
public:
    // The portals by id, for the whole run. Entries are weak: a destroyed portal reads as absent.
    static inline std::map<int, engine::Ref<Portal>> portalIds;
    // The last automatic id given out; only grows.
    static inline int idCounter = 0;

    // 0: take an automatic id when created. Both come with the template; the layout overwrites them.
    int portalId = 0;
    int linkedPortalId = 0;

    // Empties the registry (not the id counter); runs once before the first scene loads.
    static void resetPortalRegistry();
    // Registers resetPortalRegistry to run before the first scene (call from content registration).
    static void registerAppStartHook();

    // The key this portal is registered under; registers it under a new automatic id if it is not.
    int getPortalId();
    // The live portal registered under linkedPortalId, or null.
    Portal* getLinkedPortal() const;
    // getPortalId() of every other active portal in the scene (for authoring tools).
    std::vector<int> getOtherActivePortalIds();
    void addToIgnoreTrigger(MergeObject& mergeObject);
    void teleportTo(MergeObject& mergeObject, Portal& exitPortal);

protected:
    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

private:
    // Animals that have just come out of this portal and must not be sent straight back.
    std::vector<engine::Ref<MergeObject>> ignoreTriggerEnter;
};

} // namespace GameItems
