// The save's AES-256-CBC and Base64 are all the browser build takes from mbedTLS.
#pragma once
#define MBEDTLS_AES_C
#define MBEDTLS_CIPHER_MODE_CBC
#define MBEDTLS_BASE64_C
#include "mbedtls/check_config.h"
