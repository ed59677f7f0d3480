#include "engine/core/Log.h"

int main() {
    engine::log::error("no scenes are registered yet");
    return 2;
}
