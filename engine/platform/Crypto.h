#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Bytes = std::vector<std::uint8_t>;

// Ciphertext that cannot be decrypted (wrong length, bad padding, wrong key) or text that is not
// Base64. Damaged files surface as this, so callers can tell them from programming errors.
class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace crypto {

inline constexpr std::size_t AES256_KEY_SIZE = 32;
inline constexpr std::size_t AES_BLOCK_SIZE = 16;

// AES-256-CBC with PKCS#7 padding. The key must be 32 bytes and the IV 16 bytes (otherwise
// std::invalid_argument). The output is always a whole number of blocks: a plaintext that already
// is one gains a full block of padding.
Bytes aes256CbcEncrypt(std::span<const std::uint8_t> plain, std::span<const std::uint8_t> key,
                       std::span<const std::uint8_t> iv);
// Throws CryptoError when the ciphertext is empty, not a whole number of blocks, or its padding
// does not check out (which is what a wrong key usually looks like).
Bytes aes256CbcDecrypt(std::span<const std::uint8_t> cipher, std::span<const std::uint8_t> key,
                       std::span<const std::uint8_t> iv);

// Standard alphabet, "=" padding, no line breaks.
std::string base64Encode(std::span<const std::uint8_t> data);
// ASCII whitespace (a line break added by an editor or by a tool that wraps lines) is skipped;
// any other character outside the alphabet, misplaced "=" or a length that is not a multiple of
// four throws CryptoError naming the fault.
Bytes base64Decode(std::string_view text);

// The bytes of a text and back, for callers that hold UTF-8 in std::string.
inline std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
inline std::string textOf(std::span<const std::uint8_t> bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

} // namespace crypto
} // namespace engine
