#pragma once
// The one way the program makes a libswresample context and names its
// channel layouts, so that every conversion mixes channels by the same rule.

#include <string_view>

struct AVChannelLayout;
struct SwrContext;

namespace media {

// Channels of an export for a layout name: "Mono" 1, "Stereo" 2, any other
// name (or none) 6, laid out as 5.1 with side surrounds ("5.1 Surround").
int channelCountForLayoutName(std::string_view name);
// The layout of that many channels (FFmpeg's default order for the count);
// the caller uninitialises it.
void channelLayoutForLayoutName(std::string_view name, AVChannelLayout* layout);

// Makes and initialises `*context` (freed first when set) for the given output
// and input. When the output has more channels than the input, output channel
// j is a copy of input channel j mod (input count): mono becomes two equal
// channels at the source's level, where libswresample's own matrix would lower
// each by 3 dB. Fewer or equal channels keep libswresample's mix. Returns
// false, with `*context` freed, on failure.
bool makeResampler(SwrContext** context, const AVChannelLayout* outLayout, int outFormat, int outRate,
                   const AVChannelLayout* inLayout, int inFormat, int inRate);

} // namespace media
