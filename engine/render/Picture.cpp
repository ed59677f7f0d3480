/*
 * Holds a picture's pixels as four bytes each, row after row, and moves them to and from PNG files
 * with stb. readPng() copies the decoded pixels into the picture's own vector, and writePng()
 * encodes in memory before handing the bytes to the file layer. Failures are reported as
 * exceptions.
 */
#include "engine/render/Picture.h"

#include "engine/platform/Files.h"

#include <cstdio>
#include <stdexcept>

// The one translation unit with stb's implementations.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

Color32 Picture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        throw std::out_of_range("picture: pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") outside " + std::to_string(width) + "x" + std::to_string(height));
    }
    // Widened before multiplying, so large pictures do not overflow int. In a picture 10 wide,
    // pixel (3, 2) is number 23 and starts at byte 92.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

Picture Picture::readPng(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb deliver RGBA whatever the file holds; channels receives the file's own
    // count and is not used.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        throw std::runtime_error("cannot read the picture " + path + ": " + stbi_failure_reason());
    }
    Picture p;
    p.width = w;
    p.height = h;
    p.rgba.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return p;
}

void Picture::writePng(const std::string& path) const {
    // The encoder reads width * height * 4 bytes from the raw pointer, so a vector of another size
    // must be refused first.
    if (empty() || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        throw std::runtime_error("cannot write the picture " + path + ": it has no pixels");
    }
    std::string png;
    // It captures nothing, so that it converts to the plain function pointer stb expects; the
    // string travels through context.
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
        throw std::runtime_error("cannot encode the picture " + path);
    }
    files::writeExport(path, png); // FileError (a std::runtime_error) names the path
}

} // namespace engine
