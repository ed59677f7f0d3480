/*
 * Two stateless conversions that undo each other: text is encrypted and then Base64-encoded, and
 * on the way back decoded before it is decrypted.
 */
#include "Scripts/Utils/EncryptionUtility.h"

#include "engine/platform/Crypto.h"

#include <array>
#include <cstdint>

namespace Utils {
namespace {

// Both directions must share it: in CBC a different IV at decryption would garble the first 16
// bytes.
constexpr std::array<std::uint8_t, engine::crypto::AES_BLOCK_SIZE> ZERO_IV{};
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

} // namespace

std::string EncryptionUtility::encrypt(std::string_view plainText, std::string_view key) {
    engine::Bytes cipher = engine::crypto::aes256CbcEncrypt(engine::crypto::bytesOf(plainText),
                                                            engine::crypto::bytesOf(key), ZERO_IV);
    return engine::crypto::base64Encode(cipher);
}

std::string EncryptionUtility::Decrypt(std::string_view cipherText, std::string_view key) {
    engine::Bytes cipher = engine::crypto::base64Decode(cipherText);
    engine::Bytes plain = engine::crypto::aes256CbcDecrypt(cipher, engine::crypto::bytesOf(key), ZERO_IV);
    std::string text = engine::crypto::textOf(plain);
    // Checked after decryption, as the mark belongs to the plaintext; it takes three bytes.
    if (text.starts_with(UTF8_BOM)) {
        text.erase(0, UTF8_BOM.size());
    }
    return text;
}

} // namespace Utils
