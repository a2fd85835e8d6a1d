// Renders the application icon into the sizes desktops look up in the icon
// theme: <out>/<N>x<N>/apps/tavlo-editor.png from the scalable drawing.
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_app_icons <icon.svg> <hicolor folder>\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    // Each size gets its own reader, since a reader that has read its picture has used up its
    // source.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        QImageReader reader(source);
        // Has to come before read(), so that the drawing is rendered at this size instead of a
        // finished bitmap being scaled.
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read();
        if (image.isNull()) {
            std::fprintf(stderr, "cannot render %s: %s\n", argv[1], qPrintable(reader.errorString()));
            return 1;
        }
        // Both %2 take the one size: 48 gives <out>/48x48/apps. A failure ends the run, and the
        // sizes already written stay.
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
        if (!QDir().mkpath(folder) || !image.save(folder + QStringLiteral("/tavlo-editor.png"))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
