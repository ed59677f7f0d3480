#pragma once

#include "Scripts/GameSystem/PlayMethod.h"

#include <functional>
#include <utility>
#include <vector>

namespace GameSystem {

// An ordered list of timed steps for a SequencePlayer.
class MethodSequence {
public:
    void addMethod(float delayBefore, float delayAfter, std::function<void()> methodToPlay,
                   std::function<void()> onCompleteCallback = {}) {
        addPlayMethod(
            PlayMethod{delayBefore, delayAfter, std::move(methodToPlay), std::move(onCompleteCallback)});
    }
    void addPlayMethod(PlayMethod playMethod) { playlist.push_back(std::move(playMethod)); }
    // The live list, not a copy.
    std::vector<PlayMethod>& getPlayMethods() { return playlist; }
    const std::vector<PlayMethod>& getPlayMethods() const { return playlist; }

    std::vector<PlayMethod> playlist;
};

} // namespace GameSystem
