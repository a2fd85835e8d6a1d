#pragma once
// Included first by every file of row loops written with Highway: the
// targets each of them is built for. SSE4, AVX2 and AVX-512 (beside the
// scalar baseline) cover the processors the editor meets; SSSE3 and the
// later AVX-512 extensions are left out, which keeps the build to four
// compilations of each file. A file whose loop gains from those extensions
// (the affine step, from the dot products) defines its own set before this
// one. Integer loops give the same bytes on every target.
#ifndef HWY_DISABLED_TARGETS
#define HWY_DISABLED_TARGETS (HWY_SSSE3 | HWY_AVX3_DL)
#endif
