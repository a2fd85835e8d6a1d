/*
 * Decides which inspector tabs a clip offers, as lists of tab numbers. tabsForSource goes by
 * source type and subtype, and asks the catalogue's callbacks about sound effects and recolourable
 * stickers; backgroundTabsForSource goes by the clip's track. Nothing is stored between calls.
 */
#include "inspector/VideoEditsTabs.h"

#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VEVideoSource.h"

#include <QFileInfo>

namespace VideoEditsTabs {

QString stickerName(const QString& filePath)
{
    // "cat_01.gif" gives "cat"; a name without an underscore is kept whole, extension included.
    QString name = QFileInfo(filePath).fileName();
    const qsizetype underscore = name.indexOf(u'_');
    if (underscore >= 0)
        name.truncate(underscore);
    return name;
}

bool isSoundEffect(const VESource& source, const VideoEditsCatalogue& catalogue)
{
    // A catalogue without this callback answers false, so the audio gets the ordinary audio tabs.
    return source.sourceType() == VESourceTypeAudio && catalogue.isSoundEffect &&
           catalogue.isSoundEffect(source.filePath());
}

std::vector<unsigned> tabsForSource(const VESource& source, const VideoEditsCatalogue& catalogue)
{
    switch (source.sourceType()) {
    case VESourceTypeVideo: {
        // A video source that is not a VEVideoSource fails the cast and is treated as still having
        // its own audio, with tab 4.
        const auto* video = dynamic_cast<const VEVideoSource*>(&source);
        if (video && video->isSeparateAudio())
            return {3, 16, 6, 7};
        return {3, 4, 16, 6, 7};
    }
    case VESourceTypeAudio:
        if (isSoundEffect(source, catalogue))
            return {14, 15};
        return {4, 7};
    case VESourceTypeText:
        return {1, 17, 2};
    case VESourceTypeImage:
        if (source.subType() == VESourceSubTypeImage)
            return {5, 6, 16, 7};
        if (source.subType() == VESourceSubTypeGif) {
            if (catalogue.isRecolourableSticker && catalogue.isRecolourableSticker(stickerName(source.filePath())))
                return {9, 2, 17};
            return {2, 17};
        }
        return {5, 16};
    case VESourceTypeFilter:
        if (source.subType() == VESourceSubTypeMosaic)
            return {12, 13};
        return {16};
    default:
        return {};
    }
}

std::vector<unsigned> backgroundTabsForSource(const VESource& source)
{
    // Stays 0 when there is no project or no track of type 1, so a clip on track 0 then still gets
    // tab 11.
    int64_t firstVideoTrack = 0;
    if (auto project = source.project()) {
        for (const auto& track : project->tracks()) {
            if (track && track->trackType() == 1) {
                firstVideoTrack = track->trackIndex();
                break;
            }
        }
    }
    if (source.isClipSource() && source.trackIndex() == firstVideoTrack)
        return {8, 11};
    return {8};
}

} // namespace VideoEditsTabs
