#pragma once

#include <string>
#include <string_view>

namespace Utils {

// The save file's cipher: AES-256-CBC with PKCS#7 padding under a 32-byte key and a zero IV,
// carried as Base64 text. The fixed IV makes equal plaintexts give equal files, which is what
// lets a save be compared byte for byte.
class EncryptionUtility {
public:
    EncryptionUtility() = delete;

    // key: the UTF-8 bytes of the key, exactly 32 of them (std::invalid_argument otherwise).
    static std::string encrypt(std::string_view plainText, std::string_view key);
    // Throws engine::CryptoError for text that is not Base64 or does not decrypt (wrong length,
    // padding or key). A leading UTF-8 byte-order mark of the plaintext is dropped.
    static std::string Decrypt(std::string_view cipherText, std::string_view key);
};

} // namespace Utils
