#pragma once
// Row loops of the colour kernels on BGRA bytes, eight (or sixteen) pixels
// at once, built for each processor the SIMD library knows and picked at run
// time: the look-up table, the white balance and highlights and shadows (the
// colour nodes' affine step has a file of its own, AffineRows).

#include <cstddef>
#include <cstdint>

namespace shaders {

// Recolours `n` premultiplied BGRA pixels of `src` into `dst` through a
// 512 × 512 BGRA table of 8 × 8 tiles of 64 × 64 (`table`, rows of
// `tableRowBytes`): blue picks the two nearest tiles, red and green the
// place in each, all interpolated linearly; `intensity` mixes the result
// with the picture. The places and weights are the kernel's general
// path's, on straight colour; runs of opaque pixels weight the table's
// bytes in 16-bit fixed point. `n` pixels of each of `rows` rows, the rows
// `srcStride` and `dstStride` bytes apart. `cells`, when given, is the
// table's lookupCellsBGRA re-laying, which the opaque runs read in place of
// the table where the processor has AVX2 or AVX-512 (the same bytes).
void lookupRowsBGRA(const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride, uint32_t n, uint32_t rows,
                    const uint8_t* table, uint32_t tableRowBytes, const uint8_t* cells, float intensity);

// The look-up table re-laid so that one 16-byte load fetches all four texels
// a pixel weights in a tile: for each tile, in order, and a copy of the last
// (which a pixel of the last tile reads as its second, with no weight), and
// each of the 63 × 63 cells along red and green, the cell's pair of texels
// along red and the pair in the row below, channel by channel (B, G, R, A):
// the first texel along red, then the second, each its byte in the first
// row then in the second, so that a 16-bit lane holds one row in each byte.
// A line of cells is a tile's 63 along red at one place along green.
constexpr uint32_t kLookupCellsAcross = 63;
constexpr uint32_t kLookupCellLines = 65 * kLookupCellsAcross;
constexpr size_t kLookupCellBytes = 16;
constexpr size_t kLookupCellsBytes = size_t(kLookupCellLines) * kLookupCellsAcross * kLookupCellBytes;
// Writes the lines [firstLine, firstLine + lines) of the cells of the
// 512 × 512 BGRA `table` (rows of `tableRowBytes`) into `cells`, which holds
// kLookupCellsBytes.
void lookupCellsBGRA(const uint8_t* table, uint32_t tableRowBytes, uint32_t firstLine, uint32_t lines, uint8_t* cells);

// The white balance of `n` premultiplied BGRA pixels: the tint moves the
// colour along the I-Q axis, the temperature mixes it towards a warm overlay;
// on straight colour, premultiplied again.
void whiteBalanceRowBGRA(const uint8_t* src, uint8_t* dst, uint32_t n, float temperature, float tint);

// Highlights and shadows of `n` premultiplied BGRA pixels: the luminance l =
// 0.3 r + 0.3 g + 0.4 b of the straight colour moves by the shadow curve
// l^s − 0.76 l^2s − l (held to 0...1) and the highlight curve 1 − ((1 − l)^h
// − 0.8 (1 − l)^2h) − l (held to −1...0), with s = `shadowPower` and h =
// `highlightPower`; the colour keeps its ratios and is premultiplied again.
void highlightShadowRowBGRA(const uint8_t* src, uint8_t* dst, uint32_t n, float shadowPower, float highlightPower);

} // namespace shaders
