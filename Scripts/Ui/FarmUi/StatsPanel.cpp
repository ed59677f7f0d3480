/*
 * Writes the game data's star, egg and coin numbers into three labels. awake() subscribes to the
 * three values and the egg button and fills the labels; from then on each handler writes the new
 * value it is handed.
 */
#include "Scripts/Ui/FarmUi/StatsPanel.h"

#include "Scripts/GameSystem/GameDataManager.h"
#include "Scripts/Ui/Windows/Modal/AnimatedModalWindow.h"

#include "engine/ui/Button.h"

#include <string>

namespace Ui::FarmUi {

namespace {

void show(const engine::Ref<engine::Text>& label, int value) {
    label->setText(std::to_string(value));
}

} // namespace

void StatsPanel::awake() {
    auto& data = GameSystem::GameDataManager::getInstance();
    listen(data.stars().onChange, &StatsPanel::starsChanged);
    listen(data.eggs().onChange, &StatsPanel::eggsChanged);
    listen(data.coins().onChange, &StatsPanel::coinsChanged);
    listen(eggsButton->onClick, &StatsPanel::openEggShop);
    // onChange tells of changes, so the values that already stand when the panel wakes are written
    // here once.
    show(starCountLabel, data.stars().value());
    show(eggsCountLabel, data.eggs().value());
    show(coinsCountLabel, data.coins().value());
}

void StatsPanel::openEggShop() {
    eggShop->show();
}

void StatsPanel::starsChanged(Aspects::Aspect<int>&, int, int newValue) {
    show(starCountLabel, newValue);
}

void StatsPanel::eggsChanged(Aspects::Aspect<int>&, int, int newValue) {
    show(eggsCountLabel, newValue);
}

void StatsPanel::coinsChanged(Aspects::Aspect<int>&, int, int newValue) {
    show(coinsCountLabel, newValue);
}

} // namespace Ui::FarmUi
