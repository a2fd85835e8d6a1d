#pragma once
// Scratch subtitle files for the subtitle tests.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace subtitletest {

// A scratch folder alive for the whole test program.
inline const QTemporaryDir& scratch()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/subtitle-test-XXXXXX"));
    return dir;
}

// Writes the bytes to a file of that name in the scratch folder.
inline QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = scratch().path() + u'/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(bytes);
    return path;
}

// The text with its LF line ends turned into the given line end.
inline QByteArray withLineEnds(const QByteArray& lfText, const QByteArray& lineEnd)
{
    QByteArray text = lfText;
    return text.replace("\n", lineEnd);
}

} // namespace subtitletest
