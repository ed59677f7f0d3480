/*
 * AES-256-CBC with PKCS#7 padding and Base64 text, both done by mbedTLS. Each function sizes its
 * output for the worst case, lets the library fill it and trims it to the real length. Failures
 * come out as exceptions.
 */
#include "engine/platform/CryptoBackend.h"

#include <mbedtls/aes.h>
#include <mbedtls/base64.h>

#include <algorithm>

namespace engine::crypto::backend {
namespace {

// The context is cleared (its round keys wiped) on every way out.
struct AesContext {
    mbedtls_aes_context ctx;
    AesContext() { mbedtls_aes_init(&ctx); }
    ~AesContext() { mbedtls_aes_free(&ctx); }
    AesContext(const AesContext&) = delete;
    AesContext& operator=(const AesContext&) = delete;
};

} // namespace

Bytes aes256Cbc(Direction direction, std::span<const std::uint8_t> input, std::span<const std::uint8_t> key,
                std::span<const std::uint8_t> iv) {
    AesContext aes;
    unsigned char chain[AES_BLOCK_SIZE];
    // mbedTLS overwrites the chaining block as it works, so it gets a copy of iv, which must be
    // AES_BLOCK_SIZE bytes long.
    std::copy(iv.begin(), iv.end(), chain);
    constexpr unsigned keyBits = AES256_KEY_SIZE * 8;
    if (direction == Direction::Encrypt) {
        // PKCS#7: always padded, a full block when the text already is whole blocks.
        const std::size_t pad = AES_BLOCK_SIZE - input.size() % AES_BLOCK_SIZE;
        // With 16-byte blocks, 20 bytes of text get 12 bytes of value 12, and 32 bytes get 16 of
        // value 16.
        Bytes padded(input.begin(), input.end());
        padded.insert(padded.end(), pad, static_cast<std::uint8_t>(pad));
        Bytes out(padded.size());
        if (mbedtls_aes_setkey_enc(&aes.ctx, key.data(), keyBits) != 0 ||
            mbedtls_aes_crypt_cbc(&aes.ctx, MBEDTLS_AES_ENCRYPT, padded.size(), chain, padded.data(),
                                  out.data()) != 0) {
            throw CryptoError("AES-256-CBC encryption failed");
        }
        return out;
    }
    // Needs at least one block of input, as the last output byte is read as the pad length.
    Bytes out(input.size());
    if (mbedtls_aes_setkey_dec(&aes.ctx, key.data(), keyBits) != 0 ||
        mbedtls_aes_crypt_cbc(&aes.ctx, MBEDTLS_AES_DECRYPT, input.size(), chain, input.data(), out.data()) !=
            0) {
        throw CryptoError("AES-256-CBC decryption failed");
    }
    const std::size_t pad = out.back();
    bool good = pad >= 1 && pad <= AES_BLOCK_SIZE && pad <= out.size();
    // Each of the last pad bytes must hold the pad length itself.
    for (std::size_t i = 0; good && i < pad; ++i) {
        good = out[out.size() - 1 - i] == pad;
    }
    if (!good) {
        throw CryptoError("cannot decrypt: bad padding (wrong key or damaged data)");
    }
    out.resize(out.size() - pad);
    return out;
}

std::string base64Encode(std::span<const std::uint8_t> data) {
    // Four characters for each started group of three bytes, plus the closing NUL that mbedTLS
    // writes: 4 bytes need 2 * 4 + 1 = 9.
    std::string out((data.size() + 2) / 3 * 4 + 1, '\0');
    std::size_t written = 0;
    if (mbedtls_base64_encode(reinterpret_cast<unsigned char*>(out.data()), out.size(), &written, data.data(),
                              data.size()) != 0) {
        throw std::length_error("data too large for Base64 encoding");
    }
    // written leaves out the NUL, so this drops it.
    out.resize(written);
    return out;
}

Bytes base64Decode(std::string_view compact) {
    // Four characters hold at most three bytes; "QQ==" reserves 3 and is cut to the 1 byte
    // written.
    Bytes out(compact.size() / 4 * 3);
    std::size_t written = 0;
    if (mbedtls_base64_decode(out.data(), out.size(), &written,
                              reinterpret_cast<const unsigned char*>(compact.data()), compact.size()) != 0) {
        throw CryptoError("invalid Base64 text");
    }
    out.resize(written);
    return out;
}

} // namespace engine::crypto::backend
