#pragma once
// Runs one export job at a time: names the output file uniquely in the
// export folder, hands the parameter set to the engine's export and relays
// its progress and end to the main thread. The file name is always one path
// component inside the export folder, and every end reaches a handler: the
// finish handler, or the failure handler with a message (a cancel the user
// asked for reports neither).

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ExportItem;

class ExportManager {
public:
    static ExportManager& defaultManager();

    void beginExportWithItem(const std::shared_ptr<ExportItem>& item);
    // Stops the job and deletes what it wrote under its name, unless the
    // file was complete and in place before the cancel came: then it returns
    // false, nothing is cancelled, and the export's end is reported as done.
    bool cancelExportWithItem(const std::shared_ptr<ExportItem>& item);

    // `wanted`, or the first "base<sep>k.ext" (k = 1, 2, ...) that `taken`
    // refuses; a number an earlier run put after the first separator is
    // dropped first. No separator means a blank.
    static QString validName(const std::function<bool(const QString&)>& taken,
                             const std::optional<QString>& separator, const QString& wanted);
    // The same over a list of existing names.
    static QString validNameForContents(const QStringList& contents, const std::optional<QString>& separator,
                                        const QString& wanted);
    // The export name as one file-name component: separators and NULs become
    // "-", and a name left empty, "." or ".." becomes "Untitled".
    static QString safeFileName(const QString& name);
    // The size handed to the encoder, by the export's one rounding rule
    // (VevuVideoExport::evenSize); nothing when a side is zero, negative or
    // not a number. 0 x 0 stands for 1024 x 768 for a file of sound alone.
    static std::optional<QSizeF> encodedSize(const QSizeF& size, bool hasPicture = true);
    // The extension of a container or, failing that, of an audio format.
    static QString extensionForFormat(const QString& format);

    std::shared_ptr<ExportItem> exportItem() const { return m_item; }
    const QString& currentExportPath() const { return m_currentExportPath; }

    std::function<void(const std::shared_ptr<ExportItem>&, float)> exportProgressHandler;
    // Called on the main thread with the file written when an export ends with its file.
    std::function<void(const QString& path)> exportFinished;
    // Called on the main thread with the job and a message when an export
    // ends without its file (not after a cancel the caller asked for).
    std::function<void(const std::shared_ptr<ExportItem>&, const QString&)> exportFailed;

private:
    void fail(const std::shared_ptr<ExportItem>& item, const QString& message);

    std::shared_ptr<ExportItem> m_item;
    QString m_currentExportPath;
};
