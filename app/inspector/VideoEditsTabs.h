#pragma once
// Which inspector tabs a timeline item gets, by its kind and role.

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class VESource;
class VEProject;

// The catalogues the choice consults; an unset lookup answers no.
struct VideoEditsCatalogue {
    // Whether a file is one of the sound-effect catalogue's sounds.
    std::function<bool(const QString& filePath)> isSoundEffect;
    // Whether the sticker picture of this name (see stickerName) can be recoloured.
    std::function<bool(const QString& imageName)> isRecolourableSticker;
};

namespace VideoEditsTabs {

// The tabs in display order; empty for an item that gets none.
std::vector<unsigned> tabsForSource(const VESource& source, const VideoEditsCatalogue& catalogue);
// Tabs 8 and 11 for a clip item on the project's first video track, else 8.
std::vector<unsigned> backgroundTabsForSource(const VESource& source);
// The catalogue name of a sticker file: the last path component, up to its first "_".
QString stickerName(const QString& filePath);
bool isSoundEffect(const VESource& source, const VideoEditsCatalogue& catalogue);

} // namespace VideoEditsTabs
