/*
 * Carries an animal from the portal it touches to the linked one and keeps it from bouncing
 * straight back. awake files the portal in the shared portalIds map, which onTriggerEnter searches
 * by linkedPortalId, so a portal sends nothing on until its partner is registered. teleportTo puts
 * the animal on the exit's ignore list, the exit's onTriggerEnter skips animals on that list, and
 * its onTriggerExit takes them off again.
 */
#include "Scripts/GameItems/Portal.h"

#include "Scripts/GameItems/MergeObject.h"

#include "engine/app/AppStart.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace GameItems {

void Portal::resetPortalRegistry() {
    portalIds = {};
}

void Portal::registerAppStartHook() {
    engine::AppStart::add(engine::AppStartPhase::BeforeFirstScene, "GameItems.Portal.resetPortalRegistry",
                          &Portal::resetPortalRegistry);
}

void Portal::awake() {
    if (portalId == 0) {
        portalId = getPortalId();
    }
    // Assignment replaces the entry, so of two portals sharing an id the one that awakes last is
    // found.
    portalIds[portalId] = engine::Ref<Portal>(this);
    if (auto* box = getComponent<engine::BoxCollider>()) {
        box->setIsTrigger(true);
    }
}

int Portal::getPortalId() {
    // Searches by object, not by portalId; a destroyed portal's entry reads as null and so never
    // matches.
    for (const auto& [id, portal] : portalIds) {
        if (portal.get() == this) {
            return id;
        }
    }
    ++idCounter;
    portalIds[idCounter] = engine::Ref<Portal>(this);
    return idCounter;
}

Portal* Portal::getLinkedPortal() const {
    const auto it = portalIds.find(linkedPortalId);
    return it == portalIds.end() ? nullptr : it->second.get();
}

// May change the registry: getPortalId gives an id to any listed portal that has none yet.
std::vector<int> Portal::getOtherActivePortalIds() {
    std::vector<int> ids;
    for (Portal* portal : engine::findObjectsOfType<Portal>()) {
        if (portal != this) {
            ids.push_back(portal->getPortalId());
        }
    }
    return ids;
}

void Portal::addToIgnoreTrigger(MergeObject& mergeObject) {
    // Animals destroyed inside the portal never leave it; their entries would only pile up.
    std::erase_if(ignoreTriggerEnter, [](const engine::Ref<MergeObject>& entry) { return !entry; });
    ignoreTriggerEnter.emplace_back(&mergeObject);
}

void Portal::onTriggerEnter(engine::Collider& other) {
    MergeObject* mergeObject = other.sceneObject().getComponent<MergeObject>();
    if (!mergeObject) {
        return;
    }
    if (std::find(ignoreTriggerEnter.begin(), ignoreTriggerEnter.end(), mergeObject) !=
        ignoreTriggerEnter.end()) {
        return;
    }
    if (Portal* exit = getLinkedPortal()) {
        teleportTo(*mergeObject, *exit);
    }
}

void Portal::onTriggerExit(engine::Collider& other) {
    MergeObject* mergeObject = other.sceneObject().getComponent<MergeObject>();
    if (!mergeObject) {
        return;
    }
    const auto it = std::find(ignoreTriggerEnter.begin(), ignoreTriggerEnter.end(), mergeObject);
    if (it != ignoreTriggerEnter.end()) {
        ignoreTriggerEnter.erase(it);
    }
}

void Portal::teleportTo(MergeObject& mergeObject, Portal& exitPortal) {
    // Must come before the move, which places the animal at the exit's position, where the exit's
    // trigger would otherwise send it back.
    exitPortal.addToIgnoreTrigger(mergeObject);
    engine::Transform& animal = mergeObject.transform();
    animal.setPosition(exitPortal.transform().position());
    if (auto* body = mergeObject.getComponent<engine::Rigidbody>()) {
        // The motion in the entry's own axes, laid along the exit's axes and turned round: in
        // through the entry's front, out through the exit's back.
        const glm::vec3 local = transform().inverseTransformDirection(body->velocity());
        // With both portals unrotated, a velocity of (0, 0, 3) becomes (0, 0, -3).
        body->setVelocity(-exitPortal.transform().transformDirection(local));
    }
}

} // namespace GameItems
