#pragma once

// The cipher and Base64 primitives under engine/platform/Crypto, one implementation per platform
// (native/: OpenSSL, web/: mbedTLS). Crypto.cpp checks the arguments before it calls them.
#include "engine/platform/Crypto.h"

namespace engine::crypto::backend {

enum class Direction { Encrypt, Decrypt };

// AES-256-CBC with PKCS#7 padding; key and IV have their sizes, a ciphertext is whole blocks.
// CryptoError when the padding does not check out.
Bytes aes256Cbc(Direction direction, std::span<const std::uint8_t> input, std::span<const std::uint8_t> key,
                std::span<const std::uint8_t> iv);
// One unbroken line with "=" padding.
std::string base64Encode(std::span<const std::uint8_t> data);
// Text of the alphabet only, a multiple of four long, "=" only at its end. CryptoError otherwise.
Bytes base64Decode(std::string_view compact);

} // namespace engine::crypto::backend
