#pragma once
// Running the in-process command from a test: an argument vector with its
// null end, and the run's messages collected into one text.

#include "Core/FFmpegCodec/Command/ffmpeg_run.h"

#include <string>
#include <vector>

namespace runhelpers {

inline std::string& messages()
{
    static std::string text;
    return text;
}

inline void captureSink(int, const char* text)
{
    messages() += text;
}

struct Argv {
    explicit Argv(std::vector<std::string> a) : args(std::move(a))
    {
        for (auto& s : args)
            ptrs.push_back(s.data());
        ptrs.push_back(nullptr);
    }
    int argc() const { return int(args.size()); }
    char** argv() { return ptrs.data(); }
    std::vector<std::string> args;
    std::vector<char*> ptrs;
};

inline int run(std::vector<std::string> a)
{
    Argv v(std::move(a));
    return ffmpeg_command_main(v.argc(), v.argv(), "test");
}

} // namespace runhelpers
