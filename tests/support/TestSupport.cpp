/*
 * Pumps Qt's event loop by hand for tests that run no loop of their own, makes uniquely named
 * folders below HOME and XDG_RUNTIME_DIR, and measures results from outside: a widget's drawn
 * pixels, a process's listening sockets. The folder helpers read the environment on each call, so
 * those variables must be set before the first one. The font family is the one result kept between
 * calls.
 */
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QColor>
#include <QFontDatabase>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace testsupport {

bool pumpMainUntil(const std::function<bool()>& condition, double timeoutSeconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // A last look at the condition on timeout: another thread may have met it since the loop's
        // own check.
        if (timer.elapsed() > timeoutSeconds * 1000.0)
            return condition();
        // The 10 ms bound a pass, not a handler: one that runs longer delays the time limit's
        // check too.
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

void pumpMainOnce()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
}

QString sandboxFolder()
{
    return qEnvironmentVariable("HOME");
}

namespace {

QString makeFolderIn(const QString& parent, const QString& prefix)
{
    // The UUID keeps names apart even between a test and its child run, which share these folders.
    // It adds 36 characters: the prefix "bus" gives a name of 3 + 1 + 36 = 40, which counts
    // towards a socket path's length.
    const QString path =
        QDir(parent).filePath(prefix + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::WithoutBraces));
    QDir().mkpath(path);
    return path;
}

} // namespace

QString makeTempFolder(const QString& prefix)
{
    return makeFolderIn(sandboxFolder(), prefix);
}

QString runtimeFolder()
{
    return qEnvironmentVariable("XDG_RUNTIME_DIR");
}

QString makeSocketFolder(const QString& prefix)
{
    return makeFolderIn(runtimeFolder(), prefix);
}

QString testFontFamily()
{
    // Loaded once per process, on the first call, which needs the application object to exist. A
    // failure is kept as well: later calls return the same empty family.
    static const QString family = [] {
        const QString file = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        const int id = QFontDatabase::addApplicationFont(file);
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

int pictureDistance(QWidget& widget, const QImage& picture)
{
    // Drawn in its window, over what its parents paint beneath it, as it shows.
    QWidget* window = widget.window();
    const QImage shot = window->grab(QRect(widget.mapTo(window, QPoint(0, 0)), widget.size()))
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32);
    const QImage art = picture.convertToFormat(QImage::Format_ARGB32);
    if (art.isNull() || shot.width() < art.width() || shot.height() < art.height())
        return 255;
    // Where the picture would sit if exactly centred. With a shot 26 wide and a picture 24 wide
    // this is x = 1, so only shifts of -1 to 1 stay inside and the others are skipped below.
    const QPoint centred((shot.width() - art.width()) / 2, (shot.height() - art.height()) / 2);
    int best = 255;
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const QPoint at = centred + QPoint(dx, dy);
            if (at.x() < 0 || at.y() < 0 || at.x() + art.width() > shot.width() || at.y() + art.height() > shot.height())
                continue;
            // The background: the first clear pixel of the picture.
            QColor background;
            for (int y = 0; y < art.height() && !background.isValid(); ++y)
                for (int x = 0; x < art.width() && !background.isValid(); ++x)
                    if (qAlpha(art.pixel(x, y)) == 0)
                        background = shot.pixelColor(at + QPoint(x, y));
            // A picture without a fully clear pixel gives no background to blend over, so no place
            // is scored and the result stays 255.
            if (!background.isValid())
                continue;
            int worst = 0;
            for (int y = 0; y < art.height(); ++y) {
                for (int x = 0; x < art.width(); ++x) {
                    const QColor p = art.pixelColor(x, y);
                    const QColor s = shot.pixelColor(at + QPoint(x, y));
                    const double a = p.alphaF();
                    // Blends as the painter would, rounded to the nearest: alpha 128 of 255 with
                    // 200 over 100 gives 150. One background colour serves the whole picture, so
                    // an uneven background counts as difference.
                    const auto over = [a](int fore, int back) { return int(fore * a + back * (1 - a) + 0.5); };
                    worst = std::max({worst, std::abs(s.red() - over(p.red(), background.red())),
                                      std::abs(s.green() - over(p.green(), background.green())),
                                      std::abs(s.blue() - over(p.blue(), background.blue()))});
                }
            }
            // The worst pixel decides a place, and the best place decides the result.
            best = std::min(best, worst);
        }
    }
    return best;
}

// Joins two views of the kernel by socket inode: the process's open descriptors give the inodes it
// holds, the TCP tables give the port and state of each inode.
QList<quint16> listeningPorts(pid_t pid)
{
    QSet<QString> sockets;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    const QRegularExpression socket(QStringLiteral("^socket:\\[(\\d+)\\]$"));
    // QDir::System is needed: a socket's link points to no real file, and Qt lists such broken
    // links only with it.
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        // readlink writes no terminator; the zeroed buffer, read one byte short, supplies it.
        char target[64] = {};
        if (::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof(target) - 1) <= 0)
            continue;
        const QRegularExpressionMatch inode = socket.match(QString::fromLatin1(target));
        if (inode.hasMatch())
            sockets.insert(inode.captured(1));
    }
    QList<quint16> ports;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Drops the column headings.
        file.readLine();
        while (!file.atEnd()) {
            // Local address, remote address, state (0A: listening), ..., the socket's inode.
            const QStringList fields = QString::fromLatin1(file.readLine()).simplified().split(QLatin1Char(' '));
            if (fields.size() > 9 && fields.at(3) == QStringLiteral("0A") && sockets.contains(fields.at(9)))
                ports.append(quint16(fields.at(1).section(QLatin1Char(':'), -1).toUInt(nullptr, 16)));
        }
    }
    std::sort(ports.begin(), ports.end());
    return ports;
}

} // namespace testsupport
