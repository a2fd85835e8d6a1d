// Random argument lists through the option splitting and the global options
// of the in-process ffmpeg command. Arguments are the input's lines; no file
// is opened.

#include "Core/FFmpegCodec/Command/ffmpeg_run.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace ffcmd;

namespace {
const OptionGroupDef kGroups[] = {{"output file", nullptr, OPT_OUTPUT}, {"input file", "i", OPT_INPUT}};
void quiet(int, const char*) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setMessageSink(quiet);
    std::vector<std::string> args{"ffmpeg"};
    std::string cur;
    for (size_t i = 0; i < size && args.size() < 64; i++) {
        if (data[i] == '\n') {
            args.push_back(cur);
            cur.clear();
        } else if (data[i]) {
            cur += char(data[i]);
        }
    }
    if (!cur.empty())
        args.push_back(cur);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    g_opt = GlobalOptions{};
    OptionParseContext octx;
    try {
        if (split_commandline(&octx, int(args.size()), argv.data(), ffmpeg_options, kGroups, 2) >= 0) {
            // Only options that touch no files: the per-file groups are checked
            // against fresh contexts, the global group is applied.
            for (auto& l : octx.groups)
                for (auto& g : l.groups) {
                    OptionsContext o;
                    resetOptionsContext(&o, &g);
                    for (auto& opt : g.opts)
                        if (opt.opt->flags & (OPT_OFFSET | OPT_SPEC))
                            parse_option(&o, opt.key.c_str(), opt.val.c_str(), ffmpeg_options);
                }
        }
    } catch (const RunExit&) {
    }
    uninit_parse_context(&octx);
    if (g_opt.progress_avio)
        avio_closep(&g_opt.progress_avio);
    return 0;
}
