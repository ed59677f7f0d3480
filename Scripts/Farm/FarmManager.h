#pragma once

#include "Scripts/GameSystem/FarmConfig.h"
#include "Scripts/GameSystem/SingletonSceneInstance.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"
#include "engine/render/VirtualCamera.h"
#include "engine/render/WorldText.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GameSystem {
class SequencePlayer;
}

namespace Farm {

class FarmSection;
class FarmSectionItem;

// The farm scene's controller: restores the sections from the game state, frames the current
// section, asks a new farm for its name, pays item rewards and saves the farm's progress. Its
// object is the root of the farm and carries a SequencePlayer.
class FarmManager : public GameSystem::SingletonSceneInstance<FarmManager> {
public:
    // The item that naming the farm activates, and the section during which a new farm is named.
    engine::Ref<FarmSectionItem> gate;
    engine::Ref<FarmSection> entranceSection;
    // Set in the scene; nothing at run time reads it.
    engine::Ref<engine::VirtualCamera> gameStartCamera;
    // Opens the farm-name prompt with the handler its submit calls (the entered text, unchanged).
    // The farm screen's prompt window sets it; while it is unset a new farm stays unnamed.
    std::function<void(std::function<void(const std::string&)>)> namePrompt;
    engine::Ref<engine::WorldText> farmNameText;
    // The order in which the sections are to be completed.
    std::vector<engine::Ref<FarmSection>> sectionSequence;
    // Opens the wish panel (the farm screen's window sets it).
    std::function<void()> wishPanel;
    std::shared_ptr<engine::ObjectTemplate> itemSpawnEffectPrefab;
    engine::Ref<engine::AudioSource> sfxSource;
    engine::AudioClipPtr spawnEffect;
    // A finished farm has no current section: this camera then looks over the whole farm and the
    // sign is shown.
    engine::Ref<engine::VirtualCamera> farmCompleteCamera;
    engine::Ref<engine::SceneObject> farmCompleteSign;

    GameSystem::FarmConfig getConfig() const;
    void applyToFarm(const GameSystem::FarmConfig& config);
    void saveConfig();
    void setName(const std::string& targetName);
    const std::string& getName() const { return farmName; }

    FarmSection* getFirstIncompleteSection() const;
    // A new farm still at its entrance and without a name: the name prompt comes before anything
    // else the farm offers.
    bool awaitsName() const;
    std::vector<FarmSectionItem*> getCurrentSectionAffordableItems(int limit) const;
    // What the wish panel offers a player holding `stars`: up to `limit` hidden items of the
    // current section, those the stars pay for first (the dearest of them), the rest of the places
    // taken by the cheapest beyond them; the most expensive first.
    std::vector<FarmSectionItem*> getCurrentSectionWishes(int limit, int stars) const;
    std::vector<FarmSection*> getSections() const;
    FarmSection* getSectionByName(const std::string& sectionName) const;
    std::vector<FarmSectionItem*> getSectionItems() const;

    // The name prompt's submit handler.
    void processFarmName(const std::string& enteredName);

protected:
    void start() override;
    void requiredWires(engine::Wiring& wiring) const override {
        wiring.need("gate", gate);
        wiring.need("entranceSection", entranceSection);
        wiring.need("farmNameText", farmNameText);
        wiring.need("sectionSequence", sectionSequence);
        wiring.need("sfxSource", sfxSource);
        wiring.need("farmCompleteCamera", farmCompleteCamera);
        wiring.need("farmCompleteSign", farmCompleteSign);
    }

private:
    void processFirstRun();
    // The handler of onFarmLoaded: showWishWindow, processTermsConsent, processLevelReward, in order.
    void processFarmLoaded();
    void showWishWindow();
    void processTermsConsent();
    void processRewards();
    // processRewards for a won level's reward, saved.
    void processLevelReward();
    void processSectionComplete(FarmSection& section);
    void processItemActivated(FarmSectionItem& item);
    void loadFromConfig();
    // Sections whose completion the save records wrongly are set right (and saved) at load.
    void settleSections();
    // The current section's camera, or the whole farm's once every section is complete.
    void frameCurrentSection(std::function<void()> onBlendComplete);

    std::string farmName;
    engine::Ref<GameSystem::SequencePlayer> sequencePlayer;
};

} // namespace Farm
