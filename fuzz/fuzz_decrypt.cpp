/*
 * Deciphers any text and, when the result holds just characters the cipher can encode, checks that
 * enciphering and deciphering it again gives the same plain text.
 */
#include "core/AppError.h"
#include "core/Encrypt.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString plain = DecryptText(text);
    // Whatever deciphers from table characters must encipher again.
    if (!firstUnencodableChar(plain)) {
        const QString again = DecryptText(EncryptText(plain));
        if (again != plain) {
            __builtin_trap();
        }
    }
    return 0;
}
