#pragma once
// The shared model of tool defaults and default folders, with formatting and
// file helpers: durations as clock text, remaining-time text, file sizes as
// text, clock text back to seconds, a free file name beside an existing one,
// folder listings, and the names of the clip animation types.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

class TavloProModel {
public:
    using ListCompletion = std::function<void(const std::optional<QStringList>& files, const QString& error)>;

    static TavloProModel& shareModel();

    quint64 shapeStyle = 0;
    double shapeLineWidth = 4;
    double shapeLineOpacity = 1;
    QColor shapeColor;
    QString textFontStyle = QStringLiteral("Regular");
    qint32 textFontSize = 40;
    QString textFoneName = QStringLiteral("Helvetica");
    QColor textStringColor;
    QColor textFieldColor = Qt::transparent;
    QColor textBorderColor = Qt::transparent;
    double textBorderWidth = 2;
    double textOpacity = 1;
    QColor brushColor;
    bool isDrawAreaSelected = false;
    bool isTextEditing = false;
    double projectScale = 0;
    std::optional<QString> defaultExportPath;
    QString defaultConvertPath;
    QString importConvertFilePath;
    QString importMusicFilePath;
    QVariantMap tempDict;
    QVariantList musicListArr;
    QVariantList addMusicArr;
    QStringList filesArr;

    // "Tavlo Editor" in the user's videos folder.
    static QString applicationFolder();

    QString completeTimeFormat(bool withMilliseconds, double duration) const;
    QString videoDurationStringWithValue(double duration) const;
    QString videoLengthPlaceholdStringWithDuration(double duration) const;
    QString returnTimeInfoWithSecond(double seconds) const;
    double fileSizeWithPath(const QString& path) const;
    QString fileSizeStringWithPath(const QString& path) const;
    qint64 returnVideoDurationWithPath(const QString& path) const;
    QString returnValidFilePath(const QString& path) const;
    bool timeFormatJudge(const QString& text) const;
    double standardTimeStringToFloat(const QString& text) const;
    QString curDateString() const;
    // Every file under the folder, depth first, not following links to folders;
    // the completion runs once per folder visited, the starting folder last.
    void listFilesWithPath(const QString& folder, const ListCompletion& complention);
    void listFilesWithPath(const QString& folder, bool needSubDirectory, const ListCompletion& complention);

    static QString localizedStringWithBaseAnimationType(qint64 type);
    static QString localizedStringWithCycleAnimationType(qint64 type);

private:
    TavloProModel();
};
