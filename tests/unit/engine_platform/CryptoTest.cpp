/*
 * Checks AES-256-CBC encryption and Base64 coding against the openssl command line, in both
 * directions, and then the ways they refuse bad input. The comparison runs through files in a
 * temporary folder: plain text is written there, openssl processes it, and its output is read
 * back. Bad data is reported as CryptoError, while a key or IV of the wrong size is an
 * std::invalid_argument.
 */
#include "engine/platform/Crypto.h"

#include "tests/support/TestDir.h"

#include <gtest/gtest.h>

#include <string>

using engine::Bytes;
using engine::CryptoError;
using namespace engine::crypto;
using testing_support::TestDir;

namespace {

// The key is 32 bytes and the IV 16, the sizes this cipher requires. Both are fixed so that every
// run gives the same ciphertext.
const std::string KEY = "Rm4q-TbeXo8ZcNwPd2LuAy7kHfjs3GtV";
const Bytes ZERO_IV(16, 0);

// The openssl options take key and IV as hex digits. Reading each char as unsigned keeps the shift
// from producing a negative index for bytes above 127.
std::string hexOf(std::string_view text) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// The same text through the openssl command line: its ciphertext as Base64, one line.
std::string opensslEncryptBase64(const TestDir& dir, const std::string& plain) {
    testing_support::writeAll(dir.file("plain"), plain);
    const std::string cmd = "openssl enc -aes-256-cbc -K " + hexOf(KEY) + " -iv " + std::string(32, '0') +
                            " -in " + dir.file("plain") + " -out " + dir.file("cipher") +
                            " && openssl base64 -A -in " + dir.file("cipher") + " -out " + dir.file("b64");
    // A failed command is recorded without ending the test here, since gtest's fatal assertions
    // cannot be used in a function that returns a value.
    EXPECT_EQ(testing_support::run(cmd), 0) << cmd;
    return testing_support::readAll(dir.file("b64"));
}

TEST(Crypto, MatchesTheOpensslCommandBothWays) {
    TestDir dir;
    // Lengths 0, short, 16·k (gains a whole padding block), 16·k−1, and text with UTF-8 and newlines.
    const std::string cases[] = {
        "",
        "a",
        std::string(16, 'x'),
        std::string(48, 'y'),
        std::string(47, 'z'),
        "{\n    \"stars\": {\n        \"m_value\": 3\n    },\n    \"farmName\": \"H\xc3\xbchnerhof\"\n}",
    };
    for (const std::string& plain : cases) {
        SCOPED_TRACE("plain length " + std::to_string(plain.size()));
        const Bytes cipher = aes256CbcEncrypt(bytesOf(plain), bytesOf(KEY), ZERO_IV);
        // Padding adds between 1 and 16 bytes: length 0 gives 16, 47 gives 48, and 48 gives 64.
        EXPECT_EQ(cipher.size(), (plain.size() / 16 + 1) * 16);
        const std::string ours = base64Encode(cipher);
        const std::string theirs = opensslEncryptBase64(dir, plain);
        EXPECT_EQ(ours, theirs);
        EXPECT_EQ(ours.find('\n'), std::string::npos);
        EXPECT_EQ(textOf(aes256CbcDecrypt(base64Decode(theirs), bytesOf(KEY), ZERO_IV)), plain);
    }
}

// The reverse of the comparison above: openssl must recover the text from our output, so agreement
// does not rest on our own decryption.
TEST(Crypto, OpensslDecryptsOurCiphertext) {
    TestDir dir;
    const std::string plain = "Saved game progress " + std::string(100, '#');
    testing_support::writeAll(dir.file("b64"),
                              base64Encode(aes256CbcEncrypt(bytesOf(plain), bytesOf(KEY), ZERO_IV)));
    const std::string cmd = "openssl base64 -d -A -in " + dir.file("b64") + " -out " + dir.file("cipher") +
                            " && openssl enc -d -aes-256-cbc -K " + hexOf(KEY) + " -iv " +
                            std::string(32, '0') + " -in " + dir.file("cipher") + " -out " +
                            dir.file("plain");
    ASSERT_EQ(testing_support::run(cmd), 0);
    EXPECT_EQ(testing_support::readAll(dir.file("plain")), plain);
}

TEST(Crypto, DecryptFailuresThrowCryptoError) {
    // Fifteen bytes of text and one of padding make a single block, so cutting one byte leaves a
    // length that is not a multiple of 16.
    const Bytes good = aes256CbcEncrypt(bytesOf("some plain text"), bytesOf(KEY), ZERO_IV);
    Bytes truncated(good.begin(), good.end() - 1);
    Bytes tamperedLastBlock = good;
    // Changing one ciphertext byte scrambles the whole decrypted block, its padding included.
    tamperedLastBlock.back() ^= 0x5a;
    std::string otherKey = KEY;
    otherKey[0] = 'X';

    EXPECT_THROW(aes256CbcDecrypt(Bytes{}, bytesOf(KEY), ZERO_IV), CryptoError);
    EXPECT_THROW(aes256CbcDecrypt(truncated, bytesOf(KEY), ZERO_IV), CryptoError);
    try {
        // A wrong key almost always yields bad padding; this key is checked to do so.
        aes256CbcDecrypt(good, bytesOf(otherKey), ZERO_IV);
        FAIL() << "wrong key decrypted";
    } catch (const CryptoError& e) {
        EXPECT_NE(std::string(e.what()).find("padding"), std::string::npos) << e.what();
    }
    EXPECT_THROW(aes256CbcDecrypt(tamperedLastBlock, bytesOf(KEY), ZERO_IV), CryptoError);
    // A CryptoError is a runtime_error: callers that do not special-case it still see a clear error.
    EXPECT_THROW(aes256CbcDecrypt(truncated, bytesOf(KEY), ZERO_IV), std::runtime_error);
}

// These are errors of the caller, not of the data: std::invalid_argument is a logic_error, so a
// handler for CryptoError does not catch it.
TEST(Crypto, KeyAndIvSizesAreChecked) {
    EXPECT_THROW(aes256CbcEncrypt(bytesOf("x"), bytesOf("short key"), ZERO_IV), std::invalid_argument);
    EXPECT_THROW(aes256CbcEncrypt(bytesOf("x"), bytesOf(KEY), Bytes(8, 0)), std::invalid_argument);
    EXPECT_THROW(aes256CbcDecrypt(Bytes(16, 0), bytesOf(KEY + "!"), ZERO_IV), std::invalid_argument);
}

TEST(Base64, RoundTripsEveryPaddingLengthLikeOpenssl) {
    TestDir dir;
    // Lengths 0 to 7 meet each remainder modulo 3 at least twice, and so endings with no, one and
    // two padding signs.
    for (std::size_t n = 0; n <= 7; ++n) {
        std::string data;
        for (std::size_t i = 0; i < n; ++i) {
            // From n = 6 on, the bytes f9 fc ff form a group of their own, which encodes as
            // "+fz/".
            data.push_back(static_cast<char>(0xf0 + i * 3)); // high bytes exercise '+' and '/'
        }
        testing_support::writeAll(dir.file("in"), data);
        ASSERT_EQ(
            testing_support::run("openssl base64 -A -in " + dir.file("in") + " -out " + dir.file("out")), 0);
        const std::string encoded = base64Encode(bytesOf(data));
        EXPECT_EQ(encoded, testing_support::readAll(dir.file("out"))) << n;
        EXPECT_EQ(textOf(base64Decode(encoded)), data) << n;
    }
}

TEST(Base64, DecodeRejectsInvalidTextAndSkipsWhitespace) {
    // In order: a length that is no multiple of four, data after padding, too much padding twice
    // over, a foreign character, a control character that is not whitespace, and a second group
    // after a padded one.
    const char* invalid[] = {"abc", "ab=c", "a===", "====", "ab*d", "Zm9v\x01", "Zg=\n=Zg=="};
    for (const char* text : invalid) {
        EXPECT_THROW(base64Decode(text), CryptoError) << text;
    }
    EXPECT_EQ(textOf(base64Decode("Zm9v\r\nYmFy\n")), "foobar");
    EXPECT_EQ(textOf(base64Decode("Zm8=")), "fo");
    EXPECT_EQ(textOf(base64Decode("Zg==")), "f");
    EXPECT_TRUE(base64Decode("").empty());
}

} // namespace
