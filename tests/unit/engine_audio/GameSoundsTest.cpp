/*
 * Loads each sound in a table by its resource path and checks its name, sample rate, channel
 * count, length and loudest sample against limits set per sound or for all. The assets directory
 * and the clip cache are shared by the whole process, so the test sets the one and clears the
 * other before loading, and clears the cache again at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/platform/Resources.h"

namespace {

// The generated sounds that the game ships load as playable clips of the expected form.
TEST(GameSounds, EveryShippedSoundLoadsAsSmallMonoPcm) {
    engine::Resources::setAssetsDir("");
    // A clip cached earlier under the same path would be returned in place of the file.
    engine::AudioClips::clear();
    struct Case {
        const char* name;
        int rate;
        // Seconds, with both ends allowed.
        float minLength, maxLength;
    } cases[] = {
        {"kick", 22050, 0.1f, 0.5f},          {"hit_wood", 22050, 0.1f, 1.f},
        {"hit_metal", 22050, 0.1f, 1.f},      {"hit_hay", 22050, 0.1f, 1.f},
        {"hit_rubber", 22050, 0.1f, 1.f},     {"hit_water", 22050, 0.1f, 1.f},
        {"splash", 22050, 0.1f, 1.f},         {"merge_chime", 22050, 0.2f, 1.5f},
        {"egg_crack", 22050, 0.1f, 1.5f},     {"hatchling_peep", 22050, 0.1f, 1.5f},
        {"chicken_cluck", 22050, 0.1f, 1.5f}, {"goose_honk", 22050, 0.1f, 1.5f},
        {"goat_bleat", 22050, 0.1f, 1.5f},    {"pig_oink", 22050, 0.1f, 1.5f},
        {"sheep_baa", 22050, 0.1f, 1.5f},     {"cow_moo", 22050, 0.1f, 1.5f},
        {"win_jingle", 22050, 0.5f, 3.f},     {"ui_click", 22050, 0.02f, 0.2f},
        {"music_farm", 11025, 10.f, 20.f},    {"music_meadow", 11025, 10.f, 20.f},
        {"merge_pop", 22050, 0.2f, 0.6f},     {"foul_whistle", 22050, 0.3f, 1.f},
        {"shell_break", 22050, 0.2f, 1.f},    {"sink_gulp", 22050, 0.3f, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::AudioClipPtr clip = engine::AudioClips::load(std::string("Sounds/") + c.name);
        EXPECT_EQ(clip->name(), c.name);
        EXPECT_EQ(clip->frequency(), c.rate);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_GE(clip->length(), c.minLength);
        EXPECT_LE(clip->length(), c.maxLength);
        // Audible but not clipped.
        int peak = 0;
        for (std::int16_t v : clip->data()) {
            // Widened to int before abs(), because -32768 has no positive counterpart in 16 bits;
            // it counts as 32768 and fails the upper limit.
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        }
        EXPECT_GT(peak, 3000);
        EXPECT_LT(peak, 32000);
    }
    engine::AudioClips::clear();
}

} // namespace
