#pragma once
// Switches of the engine's configuration.

#include <QColor>

#include <cstdint>

class VESourceItemViewConfig;

class VEVideoCustomConfig {
public:
    // The handle type clip removals of whole tracks pass: 3, overwrite.
    static int64_t sourceMoveHandleType() { return 3; }
    // The look switches: the editor's background, the selection kinds and the shadow colour.
    static QColor editViewBackgroundColor() { return QColor(Qt::black); }
    static int64_t supportSelectType() { return 4; }
    static QColor shadowColor() { return QColor(Qt::red); }
    // NO: a project lasts until the latest end of any of its clips (YES would
    // take the end of the last asset clip).
    static bool isPrevailForProjectDurationUseLastClipSource() { return false; }
    // The shared look of the selection frame around a selected clip.
    static VESourceItemViewConfig& sourceItemViewConfig();
};
