#pragma once
// The frame record handed between the decoder core, the export and the audio
// merge: a picture (RGBA bytes or YUV 4:2:0 planes) or a block of interleaved
// 16-bit samples. Users fill only the fields they name; the rest stay zero.

#include <cstdint>

#ifndef TAVLO_AVFRAMEDATA_DEFINED
#define TAVLO_AVFRAMEDATA_DEFINED
struct AVFrameData {
    uint8_t* data = nullptr;
    int sampleCount = 0; // audio: sample frames in `data`
    double position = 0;
    double time = 0;     // seconds
    double duration = 0; // seconds
    int width = 0;
    int height = 0;
    int pixelFormat = 0; // 1 RGBA bytes in `data`, 3 YUV 4:2:0 planes, 4 a pixel buffer in `data`
    uint8_t* yData = nullptr;
    uint8_t* uData = nullptr;
    uint8_t* vData = nullptr;
    int yLineSize = 0;
    int uLineSize = 0;
    int vLineSize = 0;
    bool isOwnedElsewhere = false; // the data is not freed with the record
    bool flag2 = false;
    float value = 0;
};
#endif
