/*
 * Passes both of the dialog's choices to LevelExits, with itself as the calling window.
 */
#include "Scripts/Ui/Windows/OutOfTimeDialog.h"

#include "Scripts/Ui/Windows/LevelExits.h"

namespace Ui::Windows {

void OutOfTimeDialog::retryLevel() {
    LevelExits::replayLevel(*this);
}

void OutOfTimeDialog::goToFarm() {
    LevelExits::leaveToFarm(*this);
}

} // namespace Ui::Windows
