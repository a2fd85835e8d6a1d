#include "GifFixture.h"

#include <QFile>

#include <algorithm>
#include <cstdint>

namespace giffixture {

namespace {

void put16(QByteArray& out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

// LZW data of `pixels` pixels of one palette index at minimum code size 2
// (the usual encoder: codes grow from 3 bits, a clear code when the table is full).
QByteArray lzwOfOneIndex(int index, int pixels)
{
    const int clear = 4;
    QByteArray packed;
    uint32_t buffer = 0;
    int bits = 0;
    int codeSize = 3;
    auto putCode = [&](int code) {
        buffer |= uint32_t(code) << bits;
        bits += codeSize;
        while (bits >= 8) {
            packed.append(char(buffer & 0xFF));
            buffer >>= 8;
            bits -= 8;
        }
    };
    // With one colour the table is a chain: code c stands for a run, and the
    // run one longer is `longer[c]`.
    std::vector<int> longer(4096, 0);
    int maxCode = clear + 1;
    putCode(clear);
    int current = -1;
    for (int i = 0; i < pixels; ++i) {
        if (current < 0) {
            current = index;
        } else if (longer[current]) {
            current = longer[current];
        } else {
            putCode(current);
            longer[current] = ++maxCode;
            if (maxCode >= (1 << codeSize))
                ++codeSize;
            if (maxCode == 4095) {
                putCode(clear);
                std::fill(longer.begin(), longer.end(), 0);
                codeSize = 3;
                maxCode = clear + 1;
            }
            current = index;
        }
    }
    putCode(current);
    putCode(clear);
    putCode(clear + 1);
    if (bits > 0)
        packed.append(char(buffer & 0xFF));
    QByteArray out;
    out.append(char(2)); // minimum code size
    for (int at = 0; at < packed.size(); at += 255) {
        const QByteArray block = packed.mid(at, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));
    return out;
}

} // namespace

QByteArray bytes(const std::vector<int>& delaysCentiseconds, int width, int height)
{
    QByteArray out("GIF89a");
    put16(out, width);
    put16(out, height);
    out.append(char(0x80)); // a global colour table of two entries
    out.append(char(0));
    out.append(char(0));
    out.append(QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6));
    for (size_t k = 0; k < delaysCentiseconds.size(); ++k) {
        out.append(QByteArray("\x21\xF9\x04\x04", 4)); // graphic control, do not dispose
        put16(out, delaysCentiseconds[k]);
        out.append(char(0));
        out.append(char(0));
        out.append(char(0x2C));
        put16(out, 0);
        put16(out, 0);
        put16(out, width);
        put16(out, height);
        out.append(char(0));
        out.append(lzwOfOneIndex(int(k % 2), width * height));
    }
    out.append(char(0x3B));
    return out;
}

bool write(const QString& path, const std::vector<int>& delaysCentiseconds, int width, int height)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(bytes(delaysCentiseconds, width, height)) > 0;
}

} // namespace giffixture
