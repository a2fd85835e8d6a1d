#pragma once

// Byte and text helpers of the receiver's messages and sound path. Results are new
// zero-terminated buffers that the caller frees with free(), unless a buffer is given.

#include <cstddef>

// 2 × count lowercase hexadecimal digits.
char* hex_lower_text(const unsigned char* bytes, size_t count);
// length / 2 bytes, one from each pair of hexadecimal digits, high digit first; other
// characters are not rejected and give meaningless values.
unsigned char* hex_text_to_bytes(const char* text, size_t length);
// The bytes as lowercase hexadecimal pairs joined by ":" into buffer; the text length
// plus one, or -1 when the buffer is empty or smaller than 3 × count.
int hex_colon_text(char* buffer, size_t bufferSize, const unsigned char* bytes, size_t count);
// The text at *cursor up to the first separator, which is overwritten with a terminator;
// *cursor moves past it, or becomes null when the separator does not occur. A null
// cursor yields null.
char* split_token(char** cursor, const char* separator);
