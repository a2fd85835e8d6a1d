/*
 * Turns a layout name into a channel count and layout, and builds a ready libswresample context,
 * with a mixing matrix of its own only when the output has more channels than the input.
 */
#include "platform/media/AudioResampler.h"

#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace media {

int channelCountForLayoutName(std::string_view name)
{
    if (name == "Mono")
        return 1;
    if (name == "Stereo")
        return 2;
    return 6;
}

void channelLayoutForLayoutName(std::string_view name, AVChannelLayout* layout)
{
    av_channel_layout_default(layout, channelCountForLayoutName(name));
}

bool makeResampler(SwrContext** context, const AVChannelLayout* outLayout, int outFormat, int outRate,
                   const AVChannelLayout* inLayout, int inFormat, int inRate)
{
    swr_free(context);
    // FFmpeg 5.1 takes the layouts as non-const; it only reads them.
    if (swr_alloc_set_opts2(context, const_cast<AVChannelLayout*>(outLayout), AVSampleFormat(outFormat), outRate,
                            const_cast<AVChannelLayout*>(inLayout), AVSampleFormat(inFormat), inRate, 0, nullptr) < 0 ||
        !*context) {
        swr_free(context);
        return false;
    }
    const int in = inLayout->nb_channels, out = outLayout->nb_channels;
    if (in > 0 && out > in) {
        std::vector<double> matrix(size_t(out) * size_t(in), 0.0);
        // One row per output channel, `in` entries wide, with a single 1.0 in each row. For 2 in
        // and 6 out, outputs 0, 2 and 4 take input 0, and 1, 3 and 5 take input 1.
        for (int j = 0; j < out; ++j)
            matrix[size_t(j) * size_t(in) + size_t(j % in)] = 1.0;
        // Has to come before swr_init(), which otherwise builds the library's own matrix.
        if (swr_set_matrix(*context, matrix.data(), in) < 0) {
            swr_free(context);
            return false;
        }
    }
    if (swr_init(*context) < 0) {
        swr_free(context);
        return false;
    }
    return true;
}

} // namespace media
