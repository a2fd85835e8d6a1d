/*
 * Runs parec as a child process that writes raw samples to a file, and reads that growing file
 * back by sample index, so a mark is simply the file's length in floats.
 */
#include "SinkRecording.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstring>

namespace journey {

bool SinkRecording::start()
{
    const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
    return !parec.isEmpty() &&
           m_recorder.start(parec,
                            {QStringLiteral("--device=tavlo_test.monitor"), QStringLiteral("--raw"),
                             QStringLiteral("--format=float32le"), QStringLiteral("--rate=%1").arg(kRate),
                             QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20"), m_file},
                            m_file + QStringLiteral(".log"));
}

size_t SinkRecording::mark() const
{
    return size_t(QFileInfo(m_file).size()) / sizeof(float);
}

std::vector<float> SinkRecording::between(size_t from, size_t to) const
{
    QFile file(m_file);
    std::vector<float> samples;
    if (to <= from || !file.open(QIODevice::ReadOnly) || !file.seek(qint64(from * sizeof(float))))
        return samples;
    // The file may end before `to`, so the result holds as many whole samples as were read. Marks
    // 0 and 44100 ask for 176400 bytes, one second.
    const QByteArray bytes = file.read(qint64((to - from) * sizeof(float)));
    samples.resize(size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

} // namespace journey
