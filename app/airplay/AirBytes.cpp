#include "airplay/AirBytes.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char kLowerDigits[] = "0123456789abcdef";

unsigned char hexValue(char c)
{
    const int upper = std::toupper(static_cast<unsigned char>(c));
    return static_cast<unsigned char>(upper >= 'A' ? upper - 'A' + 10 : upper - '0');
}

} // namespace

char* hex_lower_text(const unsigned char* bytes, size_t count)
{
    auto* text = static_cast<char*>(std::malloc(2 * count + 1));
    if (!text)
        return nullptr;
    for (size_t i = 0; i < count; ++i) {
        text[2 * i] = kLowerDigits[bytes[i] >> 4];
        text[2 * i + 1] = kLowerDigits[bytes[i] & 0x0f];
    }
    text[2 * count] = '\0';
    return text;
}

unsigned char* hex_text_to_bytes(const char* text, size_t length)
{
    const size_t count = length / 2;
    auto* bytes = static_cast<unsigned char*>(std::malloc(count + 1));
    if (!bytes)
        return nullptr;
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>((hexValue(text[2 * i]) << 4) | (hexValue(text[2 * i + 1]) & 0x0f));
    bytes[count] = 0;
    return bytes;
}

int hex_colon_text(char* buffer, size_t bufferSize, const unsigned char* bytes, size_t count)
{
    if (bufferSize == 0 || bufferSize < 3 * count)
        return -1;
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            buffer[at++] = ':';
        buffer[at++] = kLowerDigits[bytes[i] >> 4];
        buffer[at++] = kLowerDigits[bytes[i] & 0x0f];
    }
    buffer[at] = '\0';
    return static_cast<int>(at + 1);
}

char* split_token(char** cursor, const char* separator)
{
    if (!cursor || !*cursor)
        return nullptr;
    char* piece = *cursor;
    char* found = std::strstr(piece, separator);
    if (found) {
        *found = '\0';
        *cursor = found + std::strlen(separator);
    } else {
        *cursor = nullptr;
    }
    return piece;
}
