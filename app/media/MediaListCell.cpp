/*
 * Turns one media item and a column identifier into the text of a list cell, with a flag for facts
 * the item lacks.
 */
#include "media/MediaListCell.h"
#include "platform/foundation/FileNames.h"

#include "media/MediaText.h"
#include "projects/TLMediaSource.h"
#include "shell/TLMediaModel.h"

namespace {

// The caller builds text before present is tested, so building it must work for zero values too.
MediaListCell::Content fact(bool present, const QString& text)
{
    if (!present)
        return {QStringLiteral("--"), true};
    return {text, false};
}

} // namespace

MediaListCell::Content MediaListCell::contentForColumn(const TLMediaSource& item, const QString& column)
{
    if (column == kName)
        return {foundation::shownFileName(item.fileName), false};
    if (column == kUsed)
        return {item.isUsed() ? QStringLiteral("\u2713") : QString(), false};
    if (column == kLength)
        return fact(item.sourceDuration > 0, TLMediaModel::validStringFromDuration(item.sourceDuration));
    if (column == kSourceType) {
        switch (item.sourceType) {
        case 1:
            return {mediaText("Video"), false};
        case 2:
            return {mediaText("Image"), false};
        case 3:
            return {mediaText("Audio"), false};
        default:
            return fact(false, {});
        }
    }
    // Only the width decides: 1920 by 1080 gives "1920x1080", a width of 0 gives "--".
    if (column == kSize)
        return fact(item.sourceSize.width() > 0,
                    QString::asprintf("%.0fx%.0f", item.sourceSize.width(), item.sourceSize.height()));
    // Two decimals in each case: 30 shows as "30.00".
    if (column == kFrame)
        return fact(item.fps > 0, QString::asprintf("%.2f", item.fps));
    if (column == kSample)
        return fact(item.sampleRate >= 1, QString::asprintf("%d", item.sampleRate));
    if (column == kFormat)
        return fact(!item.formatType.isEmpty(), item.formatType);
    // Reached by the date column and by an identifier that matched nothing above.
    return fact(!item.createDateStr.isEmpty(), item.createDateStr);
}
