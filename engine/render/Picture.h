#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Color.h"

namespace engine {

// An RGBA picture of 8-bit channels, rows from the top (as PNG files keep them).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Color32 at(int x, int y) const; // x from the left, y from the top; std::out_of_range outside
    bool empty() const { return width <= 0 || height <= 0; }

    // Reads a PNG (or any format stb_image knows). Throws std::runtime_error naming the file.
    static Picture readPng(const std::string& path);
    // Writes a PNG, replacing the file atomically so a reader never sees half a file.
    // Throws std::runtime_error naming the file.
    void writePng(const std::string& path) const;
};

} // namespace engine
