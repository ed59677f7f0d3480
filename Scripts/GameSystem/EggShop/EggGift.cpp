#include "Scripts/GameSystem/EggShop/EggGift.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/SettingsStore.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace GameSystem::EggShop {

namespace {

struct GiftClock {
    bool known = false;
    // The real time at which the gift is back, and the real time last looked at.
    double readyAt = 0.0;
    double seenAt = 0.0;
    // The whole seconds of wait last written to the store.
    int storedWhole = -1;
};

GiftClock& giftClock() {
    static GiftClock clock;
    return clock;
}

double now() {
    return engine::Time::realtimeAsDouble();
}

void store(float waitLeft, bool flush) {
    engine::SettingsStore& settings = engine::SettingsStore::instance();
    settings.setFloat(EggGift::WAIT_KEY, waitLeft);
    giftClock().storedWhole = static_cast<int>(std::ceil(waitLeft));
    if (!flush) {
        return;
    }
    try {
        settings.flush();
    } catch (const std::exception& e) {
        // The wait holds for this run; the store keeps it and a later flush writes it.
        engine::log::error(std::string("cannot save the egg gift's wait: ") + e.what());
    }
}

GiftClock& currentClock() {
    GiftClock& clock = giftClock();
    const double t = now();
    if (!clock.known || t < clock.seenAt) {
        // First look in this run (or the clock began again): the wait the store kept.
        float stored = engine::SettingsStore::instance().getFloat(EggGift::WAIT_KEY, 0.f);
        if (!std::isfinite(stored)) {
            stored = 0.f;
        }
        clock.known = true;
        clock.readyAt = t + std::clamp(stored, 0.f, EggGift::WAIT_SECONDS);
        clock.storedWhole = static_cast<int>(std::ceil(std::clamp(stored, 0.f, EggGift::WAIT_SECONDS)));
    }
    clock.seenAt = t;
    return clock;
}

} // namespace

float EggGift::secondsLeft() {
    GiftClock& clock = currentClock();
    const float left = static_cast<float>(std::max(clock.readyAt - now(), 0.0));
    // Kept as it runs down, whole seconds at a time, for the next start of the app (the runner
    // flushes the store at exit).
    if (static_cast<int>(std::ceil(left)) != clock.storedWhole) {
        store(left, false);
    }
    return left;
}

bool EggGift::isReady() {
    return secondsLeft() <= 0.f;
}

int EggGift::take() {
    if (!isReady()) {
        return 0;
    }
    GiftClock& clock = currentClock();
    clock.readyAt = now() + WAIT_SECONDS;
    store(WAIT_SECONDS, true);
    return GIFT_EGGS;
}

void EggGift::forget() {
    giftClock() = GiftClock{};
}

} // namespace GameSystem::EggShop
