#pragma once
// What a drag from the media bin or a browser carries onto the timeline, as
// the editor reads it. `dragType`: 1 a media file, 2 a text, 3 a sticker,
// 4 a transition, 5 an animation, 6 a filter, 7 a mask, 8 a sound.

#include <QString>

#include <cstdint>

struct EditDragModel {
    int dragType = 0;
    // Files, stickers, sounds: the file; a mask: its picture.
    QString filePath;
    // A media file: 1 video, 2 image, 3 audio.
    int sourceType = 0;
    // Sounds: the name shown; stickers: the sticker's name.
    QString fileName;
    // Texts: 3 special text, 1 in and out animation.
    int64_t animationType = 0;
    int64_t specialTextType = 0;
    int64_t inAnimationTypeBaseType = 0;
    int64_t outAnimationTypeBaseType = 0;
    // Filters.
    int32_t filterType = 0;
    QString lookupFilePath;
    // Animations: 1 in, 2 out, 3 cycle, with the animation's name.
    int drynamicType = 0;
    QString animationTypeName;
};
