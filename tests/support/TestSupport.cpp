#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QThread>
#include <QUuid>

namespace testsupport {

bool pumpMainUntil(const std::function<bool()>& condition, double timeoutSeconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutSeconds * 1000.0)
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents();
        QThread::msleep(1);
    }
    return true;
}

void pumpMainFor(double seconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < seconds * 1000.0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    // A loaded machine can hold the process past the deadline between two
    // passes; one more pass delivers what fell due in the meantime, so a timer
    // due before the deadline has always fired when this returns.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QString sandboxFolder()
{
    return qEnvironmentVariable("HOME");
}

QString makeTempFolder(const QString& prefix)
{
    const QString path = QDir(sandboxFolder()).filePath(
        prefix + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::WithoutBraces));
    QDir().mkpath(path);
    return path;
}

QString testFontFamily()
{
    static const QString family = [] {
        const QString file = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        const int id = QFontDatabase::addApplicationFont(file);
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

} // namespace testsupport
