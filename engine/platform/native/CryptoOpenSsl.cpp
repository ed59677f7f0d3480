/*
 * Implements AES-256-CBC and Base64 on top of OpenSSL's EVP functions. Each call stands alone: it
 * checks that the size fits the int lengths OpenSSL takes, allocates the largest output it could
 * need, runs the conversion and cuts the buffer to the bytes produced. Failures leave as
 * exceptions, and nothing is kept between calls.
 */
#include "engine/platform/CryptoBackend.h"

#include <openssl/evp.h>

#include <climits>
#include <memory>

namespace engine::crypto::backend {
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

int checkedLength(std::size_t size) {
    // The spare block keeps written + last within an int as well, since the output can exceed the
    // input by up to one block.
    if (size > static_cast<std::size_t>(INT_MAX) - AES_BLOCK_SIZE) {
        throw std::length_error("data too large for one cipher call");
    }
    return static_cast<int>(size);
}

} // namespace

// One context per call, freed by its owner on every path out of here.
Bytes aes256Cbc(Direction direction, std::span<const std::uint8_t> input, std::span<const std::uint8_t> key,
                std::span<const std::uint8_t> iv) {
    const int length = checkedLength(input.size());
    CipherCtx ctx = newContext();
    const int enc = direction == Direction::Encrypt ? 1 : 0;
    // OpenSSL gets bare pointers and reads 32 key bytes and 16 IV bytes, so the spans must be at
    // least that long.
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), enc) != 1) {
        throw CryptoError("cannot set up the AES-256-CBC cipher");
    }
    Bytes out(input.size() + AES_BLOCK_SIZE);
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), length) != 1) {
        throw CryptoError(enc ? "AES-256-CBC encryption failed" : "AES-256-CBC decryption failed");
    }
    int last = 0;
    // Must follow the update and write right behind its output. Encrypting 20 bytes gives 16 from
    // the update and 16 here, 32 in all; decrypting those 32 checks and strips the padding,
    // leaving 20. A wrong key can pass the padding check by chance, so success does not prove the
    // key right.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) {
        throw CryptoError(enc ? "AES-256-CBC encryption failed"
                              : "cannot decrypt: bad padding (wrong key or damaged data)");
    }
    out.resize(static_cast<std::size_t>(written + last));
    return out;
}

std::string base64Encode(std::span<const std::uint8_t> data) {
    // The largest size allowed, 1610612733 bytes, encodes to 2147483644 characters, which still
    // fits the int that OpenSSL returns.
    if (data.size() > static_cast<std::size_t>(INT_MAX) / 4 * 3) {
        throw std::length_error("data too large for Base64 encoding");
    }
    // EVP_EncodeBlock writes one unbroken line plus a terminating NUL.
    std::string out((data.size() + 2) / 3 * 4 + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(),
                                  static_cast<int>(data.size()));
    // The count leaves out the NUL: 5 bytes get a 9-character buffer and n is 8.
    out.resize(static_cast<std::size_t>(n));
    return out;
}

Bytes base64Decode(std::string_view compact) {
    if (compact.size() > static_cast<std::size_t>(INT_MAX)) {
        throw std::length_error("text too large for Base64 decoding");
    }
    std::size_t padding = 0;
    if (!compact.empty() && compact.back() == '=') {
        padding = compact[compact.size() - 2] == '=' ? 2 : 1;
    }
    Bytes out(compact.size() / 4 * 3);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(compact.data()),
                                  static_cast<int>(compact.size()));
    // Tested before the cast below, which would turn -1 into a huge size.
    if (n < 0) {
        throw CryptoError("invalid Base64 text");
    }
    // EVP_DecodeBlock counts the padding as zero bytes.
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
}

} // namespace engine::crypto::backend
