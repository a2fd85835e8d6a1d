#pragma once
// What the export dialog's rows offer and show for a parameter set: the
// quality step of its bit rate, the estimated file-size range, and the
// choice lists of the advanced rows. The lists follow the encoder the set
// holds, and every list's shown choice is the value that will be exported:
// a stored value the list does not offer is replaced by the list's choice.

#include <QString>
#include <QStringList>

class EditorExportParams;

namespace exportchoices {

// One pop-up: the catalogue's entries, how they are shown, and the one selected.
struct Choice {
    QStringList items;
    QStringList shown;
    int selected = -1;
};

struct VideoRow {
    Choice videoCodec, resolution, frameRate, videoBitRate;
    Choice audioCodec, channels, sampleRate, audioBitRate;
};

struct AudioRow {
    Choice codec, channels, sampleRate, bitRate;
};

// The quality step 0..3 of the set's bit rate; a rate above the top step's
// counts as the top step.
int qualityStep(const EditorExportParams& set);
// The bit rate of step 0..3 for the set's format and codec, as whole kbit/s.
QString bitRateOfStep(const EditorExportParams& set, int step);
// "%.2fMB", or "%.2fGB" above 1024 MB.
QString sizeText(double megabytes);
// The basic row's estimate "low-high" for the set's step over `duration` seconds.
QString sizeRange(const EditorExportParams& set, double duration);
// The share row's estimate: the first and the last rates of the codec's lists.
QString shareSizeRange(const EditorExportParams& set, double duration);

// Fills and selects the advanced video row (a device's lists when
// `isDevice`); stores a missing encoder and writes back shown choices.
VideoRow videoRow(EditorExportParams& set, const QString& container, bool isDevice);
// The same for the audio tab's advanced row.
AudioRow audioRow(EditorExportParams& set, const QString& format);

// The aspect-ratio type of a platform ratio: "16:9" 2, "1:1" 1, "9:16" 3,
// "4:3" 4, "21:9" 10, else 0.
qint64 ratioTypeOfScale(const QString& scale);

} // namespace exportchoices
