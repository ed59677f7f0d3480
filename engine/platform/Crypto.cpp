#include "engine/platform/Crypto.h"

#include <openssl/evp.h>

#include <climits>
#include <memory>

namespace engine::crypto {
namespace {

struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

CipherCtx newContext() {
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) {
        throw std::bad_alloc();
    }
    return ctx;
}

void checkKeyAndIv(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv) {
    if (key.size() != AES256_KEY_SIZE) {
        throw std::invalid_argument("AES-256 key must be 32 bytes, got " + std::to_string(key.size()));
    }
    if (iv.size() != AES_BLOCK_SIZE) {
        throw std::invalid_argument("AES initialisation vector must be 16 bytes, got " +
                                    std::to_string(iv.size()));
    }
}

int checkedLength(std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX) - AES_BLOCK_SIZE) {
        throw std::length_error("data too large for one cipher call");
    }
    return static_cast<int>(size);
}

enum class Direction { Encrypt, Decrypt };

// One context per call, freed by its owner on every path out of here.
Bytes runCipher(Direction direction, std::span<const std::uint8_t> input, std::span<const std::uint8_t> key,
                std::span<const std::uint8_t> iv) {
    const int length = checkedLength(input.size());
    CipherCtx ctx = newContext();
    const int enc = direction == Direction::Encrypt ? 1 : 0;
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), enc) != 1) {
        throw CryptoError("cannot set up the AES-256-CBC cipher");
    }
    Bytes out(input.size() + AES_BLOCK_SIZE);
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), length) != 1) {
        throw CryptoError(enc ? "AES-256-CBC encryption failed" : "AES-256-CBC decryption failed");
    }
    int last = 0;
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) {
        throw CryptoError(enc ? "AES-256-CBC encryption failed"
                              : "cannot decrypt: bad padding (wrong key or damaged data)");
    }
    out.resize(static_cast<std::size_t>(written + last));
    return out;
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
    return runCipher(Direction::Encrypt, plain, key, iv);
}

Bytes aes256CbcDecrypt(std::span<const std::uint8_t> cipher, std::span<const std::uint8_t> key,
                       std::span<const std::uint8_t> iv) {
    checkKeyAndIv(key, iv);
    if (cipher.empty() || cipher.size() % AES_BLOCK_SIZE != 0) {
        throw CryptoError("cannot decrypt: ciphertext of " + std::to_string(cipher.size()) +
                          " bytes is not a whole number of 16-byte blocks");
    }
    return runCipher(Direction::Decrypt, cipher, key, iv);
}

std::string base64Encode(std::span<const std::uint8_t> data) {
    if (data.empty()) {
        return {};
    }
    if (data.size() > static_cast<std::size_t>(INT_MAX) / 4 * 3) {
        throw std::length_error("data too large for Base64 encoding");
    }
    // EVP_EncodeBlock writes one unbroken line plus a terminating NUL.
    std::string out((data.size() + 2) / 3 * 4 + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(),
                                  static_cast<int>(data.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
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
        padding = compact[compact.size() - 2] == '=' ? 2 : 1;
    }
    const std::size_t firstPad = compact.find('=');
    if (firstPad != std::string::npos && firstPad != compact.size() - padding) {
        throw CryptoError("invalid Base64 text: \"=\" before the end");
    }
    if (compact.size() > static_cast<std::size_t>(INT_MAX)) {
        throw std::length_error("text too large for Base64 decoding");
    }
    Bytes out(compact.size() / 4 * 3);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(compact.data()),
                                  static_cast<int>(compact.size()));
    if (n < 0) {
        throw CryptoError("invalid Base64 text");
    }
    // EVP_DecodeBlock counts the padding as zero bytes.
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
}

} // namespace engine::crypto
