#include "uikit/BackingStorePrefault.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <memory>

#include <sched.h>

namespace {

QWidget* filled(QWidget* widget, const QColor& colour)
{
    QPalette look = widget->palette();
    look.setColor(QPalette::Window, colour);
    widget->setPalette(look);
    widget->setAutoFillBackground(true);
    return widget;
}

// Draws a diagonal band, so a part left undrawn or drawn at the wrong place shows.
class Band : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(QColor(0x3c, 0xd0, 0x7a), 9));
        painter.drawLine(0, height(), width(), 0);
    }
};

// A window of a ground, an opaque panel and a band over a part of it.
struct Window : QWidget {
    Window()
    {
        filled(this, QColor(0x2a, 0x1f, 0x33));
        filled(new QWidget(this), QColor(0xc0, 0x4c, 0xf8))->setGeometry(37, 23, 311, 97);
        (new Band(this))->setGeometry(5, 141, 523, 203);
    }
    uikit::BackingStorePrefault prefault{this};
};

// Shows the window and returns what its first paint left in the backing store.
QImage firstFrame(QWidget& window)
{
    window.show();
    QDeadlineTimer deadline(20000);
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && !deadline.hasExpired())
        testsupport::pumpMainOnce();
    QCoreApplication::processEvents();
    auto* device = window.backingStore() ? window.backingStore()->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return {};
    return static_cast<QImage*>(device)->copy(window.rect()).convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(BackingStorePrefault, FirstFrameIsTheWholeWindowWhetherTouchedAheadOrResizedBeforeItShows)
{
    struct Case {
        QSize size;
        QSize resizedAfterShow; // empty: kept
    } cases[] = {{{733, 417}, {}}, {{733, 417}, {901, 433}}, {{611, 389}, {540, 371}}};
    for (const Case& c : cases) {
        Window window;
        window.resize(c.size);
        if (c.resizedAfterShow.isValid()) {
            // Resized between the store being made and the first paint: the paint makes it again.
            window.show();
            window.resize(c.resizedAfterShow);
        }
        const QImage frame = firstFrame(window);
        ASSERT_FALSE(frame.isNull()) << c.size.width();
        EXPECT_TRUE(window.prefault.touchedAhead()) << c.size.width();
        EXPECT_EQ(frame.size(), c.resizedAfterShow.isValid() ? c.resizedAfterShow : c.size);
        EXPECT_EQ(frame, window.grab().toImage().convertToFormat(QImage::Format_RGB32)) << c.size.width();
        // The panel, the band's middle and the ground beside them.
        EXPECT_EQ(frame.pixelColor(40, 25), QColor(0xc0, 0x4c, 0xf8));
        EXPECT_EQ(frame.pixelColor(5 + 523 / 2, 141 + 203 / 2), QColor(0x3c, 0xd0, 0x7a));
        EXPECT_EQ(frame.pixelColor(530, 12), QColor(0x2a, 0x1f, 0x33));
    }
}

TEST(BackingStorePrefault, WindowGoneBeforeItShowsWaitsForThePagesBeingTouchedAndNothingMore)
{
    // Under the address sanitizer a worker touching the freed store would be reported.
    for (int round = 0; round < 4; ++round) {
        auto window = std::make_unique<Window>();
        window->resize(1187, 719);
        window->show();
        EXPECT_TRUE(window->prefault.touchedAhead());
        window.reset();
    }
    // A second show of a window already drawn touches nothing again.
    Window window;
    window.resize(433, 251);
    ASSERT_FALSE(firstFrame(window).isNull());
    window.hide();
    QCoreApplication::processEvents();
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(firstFrame(window), window.grab().toImage().convertToFormat(QImage::Format_RGB32));
}

TEST(BackingStorePrefault, PagesArePutInByThreadsThatAnyOrdinaryThreadPreempts)
{
    // While the window maps, the X server and the main thread wait on each
    // other: a worker of the ordinary priority on the processor either is
    // woken on holds them up.
    Window window;
    window.resize(1187, 719);
    const QImage frame = firstFrame(window);
    ASSERT_TRUE(window.prefault.touchedAhead());
    EXPECT_EQ(frame, window.grab().toImage().convertToFormat(QImage::Format_RGB32));
    std::vector<int> policies;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "pages-ahead")
            policies.push_back(sched_getscheduler(task.toInt()));
    }
    EXPECT_EQ(policies, std::vector<int>({SCHED_IDLE, SCHED_IDLE}));
}
