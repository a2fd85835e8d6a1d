// Another program for the journeys: a small window that holds files, as a
// file manager does, and drags them (text/uri-list, through the X server's
// drag and drop) when the pointer presses on it and moves.
//
//   journey_file_source TITLE X,Y FILE...
//
// The window is titled TITLE, stands at X,Y on the screen and lists the
// files' names; it stays until it is closed or killed. A FILE given as a
// "file://" URL is dragged as that URL, so a name that is not UTF-8 text
// ("%FF") goes out as the bytes it is on disk, as a file manager sends it.

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWidget>

namespace {

class FileSource : public QWidget {
public:
    explicit FileSource(QList<QUrl> files) : m_files(std::move(files)) { resize(320, 160); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x2c, 0x5e, 0x8a));
        painter.setPen(Qt::white);
        QStringList names;
        for (const QUrl& file : m_files)
            names << file.fileName();
        painter.drawText(rect(), Qt::AlignCenter, names.join(QLatin1Char('\n')));
    }

    void mousePressEvent(QMouseEvent* event) override { m_pressedAt = event->position().toPoint(); }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton) ||
            (event->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        auto* data = new QMimeData;
        data->setUrls(m_files);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    }

private:
    QList<QUrl> m_files;
    QPoint m_pressedAt;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QStringList at = QString::fromLocal8Bit(argv[2]).split(QLatin1Char(','));
    if (at.size() != 2)
        return 2;
    QList<QUrl> files;
    for (int i = 3; i < argc; ++i) {
        const QByteArray file(argv[i]);
        files << (file.startsWith("file://") ? QUrl::fromEncoded(file)
                                             : QUrl::fromLocalFile(QFileInfo(QString::fromLocal8Bit(file)).absoluteFilePath()));
    }
    FileSource window(files);
    window.setWindowTitle(QString::fromLocal8Bit(argv[1]));
    window.move(at[0].toInt(), at[1].toInt());
    window.show();
    return app.exec();
}
