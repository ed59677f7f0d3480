/*
 * Builds small WAV files in memory, so that tests can feed the reader valid and deliberately
 * broken input.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wav_test {

// Low byte first, as RIFF wants: 22050 is 0x5622 and becomes 22 56 00 00.
inline void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        s.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
    }
}
inline void put16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

struct WavFormat {
    std::uint16_t format = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
    std::vector<std::int16_t> samples;
    std::string extraChunk; // raw bytes placed before the format chunk
    bool withData = true;
};

// A RIFF/WAVE image as a writer of such files makes it.
inline std::string makeWav(const WavFormat& w) {
    std::string body = "WAVE" + w.extraChunk + "fmt ";
    put32(body, 16);
    put16(body, w.format);
    put16(body, w.channels);
    put32(body, w.rate);
    put32(body, w.rate * w.channels * w.bits / 8);
    put16(body, static_cast<std::uint16_t>(w.channels * w.bits / 8));
    put16(body, w.bits);
    if (w.withData) {
        body += "data";
        // Two bytes for each sample whatever bits says, so a header that claims 8 bits still comes
        // with 16-bit data.
        put32(body, static_cast<std::uint32_t>(w.samples.size() * 2));
        for (std::int16_t v : w.samples) {
            put16(body, static_cast<std::uint16_t>(v));
        }
    }
    std::string out = "RIFF";
    // The size leaves out "RIFF" and itself: four samples give a body of 44 bytes in a file of 52.
    put32(out, static_cast<std::uint32_t>(body.size()));
    return out + body;
}

} // namespace wav_test
