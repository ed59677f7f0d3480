/*
 * Checks keys, IVs, ciphertext lengths and Base64 text, then hands the work to the platform
 * backend. Both cipher directions go through the same size check first, and decoding also strips
 * whitespace and checks the padding. Wrong key or IV sizes raise std::invalid_argument, while
 * damaged data raises CryptoError. Nothing is kept between calls.
 */
#include "engine/platform/Crypto.h"

#include "engine/platform/CryptoBackend.h"

namespace engine::crypto {
namespace {

void checkKeyAndIv(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv) {
    if (key.size() != AES256_KEY_SIZE) {
        throw std::invalid_argument("AES-256 key must be 32 bytes, got " + std::to_string(key.size()));
    }
    if (iv.size() != AES_BLOCK_SIZE) {
        throw std::invalid_argument("AES initialisation vector must be 16 bytes, got " +
                                    std::to_string(iv.size()));
    }
}

bool isBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

Bytes aes256CbcEncrypt(std::span<const std::uint8_t> plain, std::span<const std::uint8_t> key,
                       std::span<const std::uint8_t> iv) {
    checkKeyAndIv(key, iv);
    return backend::aes256Cbc(backend::Direction::Encrypt, plain, key, iv);
}

Bytes aes256CbcDecrypt(std::span<const std::uint8_t> cipher, std::span<const std::uint8_t> key,
                       std::span<const std::uint8_t> iv) {
    checkKeyAndIv(key, iv);
    // PKCS#7 pads with 1 to 16 bytes, so even an empty plaintext encrypts to one block and zero
    // bytes cannot be a ciphertext. A length of 20 leaves 20 % 16 = 4 and is refused.
    if (cipher.empty() || cipher.size() % AES_BLOCK_SIZE != 0) {
        throw CryptoError("cannot decrypt: ciphertext of " + std::to_string(cipher.size()) +
                          " bytes is not a whole number of 16-byte blocks");
    }
    return backend::aes256Cbc(backend::Direction::Decrypt, cipher, key, iv);
}

std::string base64Encode(std::span<const std::uint8_t> data) {
    if (data.empty()) {
        return {};
    }
    return backend::base64Encode(data);
}

Bytes base64Decode(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isSpace(c)) {
            continue;
        }
        if (!isBase64Char(c) && c != '=') {
            // The offset counts in the caller's text, skipped whitespace included, not in the
            // compacted copy.
            throw CryptoError("invalid Base64 text: unexpected character at offset " + std::to_string(i));
        }
        compact.push_back(c);
    }
    if (compact.empty()) {
        return {};
    }
    if (compact.size() % 4 != 0) {
        throw CryptoError("invalid Base64 text: length " + std::to_string(compact.size()) +
                          " is not a multiple of 4");
    }
    std::size_t padding = 0;
    if (compact.back() == '=') {
        // The text is not empty and a multiple of four long, so it has at least 4 characters and
        // size() - 2 stays in range.
        padding = compact[compact.size() - 2] == '=' ? 2 : 1;
    }
    // The first "=" must be where the trailing padding starts. "QQ==" passes: 4 - 2 = 2. "Q==="
    // has its first at 1, not 2, and is refused.
    const std::size_t firstPad = compact.find('=');
    if (firstPad != std::string::npos && firstPad != compact.size() - padding) {
        throw CryptoError("invalid Base64 text: \"=\" before the end");
    }
    return backend::base64Decode(compact);
}

} // namespace engine::crypto
