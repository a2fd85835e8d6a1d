#pragma once
// The mirroring stream's key and counter block in the fuzz target and in the
// seeds made for it (make_fuzz_seeds.cpp), which encrypts its pictures as a
// sender does, so that the seeds reach the decoder as pictures.
#include "airplay/AirCrypto.h"

namespace fuzzmirror {

inline constexpr airplay::Block16 kKey = {0x3c, 0x91, 0x0e, 0x57, 0xa2, 0x6b, 0xd8, 0x14,
                                          0x7f, 0xc0, 0x25, 0x9a, 0x43, 0xe6, 0x08, 0xbd};
inline constexpr airplay::Block16 kCounter = {0x82, 0x1d, 0x64, 0xf9, 0x30, 0xab, 0x57, 0x0c,
                                              0xe1, 0x4a, 0x96, 0x23, 0x7d, 0xb8, 0x05, 0x6e};

} // namespace fuzzmirror
