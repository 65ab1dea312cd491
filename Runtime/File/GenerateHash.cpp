/*
 * Hashes the bytes with OpenSSL in one call and converts the digest to text.
 */
#include "Runtime/File/GenerateHash.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringConversion.h"

#include <openssl/err.h>
#include <openssl/evp.h>

TolvaStr GenerateHash(const void* bytes, size_t length)
{
    // Gives OpenSSL a valid address when the caller passes null for empty input.
    static const unsigned char kNothing = 0;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(bytes != nullptr ? bytes : &kNothing, length, digest, &digestLength, EVP_sha1(), nullptr) != 1
        || digestLength != 20)
    {
        printf_console("GenerateHash: failed to hash data, err=%lx\n", ERR_get_error());
        return TolvaStr();
    }
    // Twenty bytes give exactly 40 digits with no room for a terminator, hence the explicit length
    // below.
    char hex[40];
    BytesToHexString(digest, digestLength, hex);
    return TolvaStr(hex, sizeof(hex));
}
