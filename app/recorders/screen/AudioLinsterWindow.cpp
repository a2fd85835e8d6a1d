/*
 * Shows the level panel and feeds its bars from live capture streams. setAudiosInfo() passes
 * entries to fillRow(), which opens a stream per source; the stream's callback takes the peak of
 * each block and posts it to setLevel(), which resizes the bar. shown() holds the one visible
 * panel, and showForView() dismisses an earlier one. Every way of closing ends in hidden(), where
 * m_hiding stops the close event from starting the dismissal again.
 */
#include "recorders/screen/AudioLinsterWindow.h"

#include "platform/audio/AudioCaptureStream.h"
#include "platform/foundation/DispatchQueue.h"
#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBarFull = 263;
constexpr int kBarStep = 18;
constexpr int kWidth = 360;

// A QPointer turns null by itself when the panel is deleted, so callers never get a dangling
// window.
QPointer<AudioLinsterWindow>& shown()
{
    static QPointer<AudioLinsterWindow> window;
    return window;
}

} // namespace

// The widgets belong to their Qt parents, while the stream belongs to the row. `source` records
// what the stream was opened for, which lets fillRow() tell a changed input from an unchanged one.
struct AudioLinsterWindow::Row {
    QWidget* box = nullptr;
    QLabel* kind = nullptr;
    QLabel* name = nullptr;
    QWidget* track = nullptr;
    QWidget* bar = nullptr;
    QString source;
    std::unique_ptr<audio::AudioCaptureStream> listener;
};

AudioLinsterWindow* AudioLinsterWindow::window()
{
    return new AudioLinsterWindow;
}

AudioLinsterWindow::AudioLinsterWindow() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    // close() also deletes the panel, so whoever gets it from window() does not delete it and must
    // not use it after dismissal.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(uikit::localizedString(QStringLiteral("Audio Detection")));
    setStyleSheet(QStringLiteral("AudioLinsterWindow { background: #36353D; } QLabel { color: rgba(255,255,255,222); }"));
    auto* layout = new QVBoxLayout(this);
    m_title = new QLabel(windowTitle(), this);
    m_title->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_title);
    // Both rows are built once and start hidden, so later code only fills or shows them.
    for (auto& row : m_rows) {
        row = std::make_unique<Row>();
        row->box = new QWidget(this);
        auto* rowLayout = new QVBoxLayout(row->box);
        row->kind = new QLabel(row->box);
        row->name = new QLabel(row->box);
        row->name->setStyleSheet(
            QStringLiteral("background: rgba(26,26,26,153); border: 1px solid #1A1A1A; border-radius: 4px;"));
        row->track = new QWidget(row->box);
        row->track->setFixedSize(kBarFull, 6);
        // The bar sits in no layout; otherwise the layout would override the widths that
        // setLevel() sets.
        row->bar = new QWidget(row->track);
        row->bar->setGeometry(0, 0, 0, 6);
        row->bar->setStyleSheet(QStringLiteral("background: %1;").arg(
            SystemColorManager::systemColorManager().mainColor().name()));
        rowLayout->addWidget(row->kind);
        rowLayout->addWidget(row->name);
        rowLayout->addWidget(row->track);
        layout->addWidget(row->box);
        row->box->hide();
    }
    m_done = new QPushButton(uikit::localizedString(QStringLiteral("Done")), this);
    m_done->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 4px; padding: 4px 16px;")
                              .arg(SystemColorManager::systemColorManager().mainColor().name()));
    connect(m_done, &QPushButton::clicked, this, [this] { doneAction(); });
    layout->addWidget(m_done, 0, Qt::AlignHCenter);
    resize(kWidth, panelHeight(0));
}

AudioLinsterWindow::~AudioLinsterWindow()
{
    for (auto& row : m_rows)
        if (row && row->listener)
            row->listener->close();
}

AudioLinsterWindow* AudioLinsterWindow::shownWindow()
{
    return shown();
}

// Rounds to whole points, then to whole steps. Level 0.5 gives 131.5, rounded to 132, then 7
// steps, so 126. Level 1 gives 15 steps or 270, which the clamp cuts to 263. A faint 0.03 gives 8
// points and so 0 steps: the bar stays empty.
int AudioLinsterWindow::barWidth(float level)
{
    const float steps = std::nearbyint(std::nearbyint(level * float(kBarFull)) / float(kBarStep));
    return std::clamp(int(steps) * kBarStep, 0, kBarFull);
}

// No entry and one entry both give 132 + 63 = 195, and two give 258. From three on the cap holds
// it at 259.
int AudioLinsterWindow::panelHeight(int count)
{
    return 132 + std::min(std::max(63 * count, 63), 127);
}

// With a panel 258 high on a screen ending at 1080, a window whose top is at 100 puts the panel at
// 100. A window at 900 with height 150 would need 1158, so the panel goes to 900 + 150 - 258 =
// 792.
QPoint AudioLinsterWindow::placement(const QRect& window, const QRect& screen, const QSize& panel)
{
    const int x = window.x() + window.width() / 2 - panel.width() / 2;
    // Below the window's top there must be room for the panel on the screen.
    const int y = window.top() + panel.height() <= screen.y() + screen.height() ? window.top()
                                                                              : window.y() + window.height() -
                                                                                    panel.height();
    return {x, y};
}

void AudioLinsterWindow::showForView(QWidget* view)
{
    if (shown() && shown() != this)
        shown()->hidden();
    QWidget* parent = view ? view->window() : nullptr;
    const QRect frame = parent ? parent->frameGeometry() : QRect();
    const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect usable = screen ? screen->availableGeometry() : QRect();
    // Placement uses the panel's present size, so entries set beforehand count towards the room it
    // needs.
    move(placement(frame, usable, size()));
    show();
    raise();
    shown() = this;
}

void AudioLinsterWindow::fillRow(int index, const Entry* entry)
{
    Row& row = *m_rows[index];
    row.box->setVisible(entry != nullptr);
    if (!entry)
        return;
    row.kind->setText(entry->kind);
    row.name->setText(entry->name);
    // An unchanged source keeps its running stream, so repeated calls do not interrupt the level.
    // If opening failed before, `listener` is null and the same source is tried again.
    if (row.source == entry->source && (row.listener || entry->source.isEmpty()))
        return;
    if (row.listener)
        row.listener->close();
    row.listener.reset();
    row.source = entry->source;
    if (entry->source.isEmpty())
        return; // nothing to listen to: the bar keeps its width
    QPointer<AudioLinsterWindow> self(this);
    // The callback gets the row's index and a guarded pointer, not the Row itself. It only
    // computes the largest absolute sample, for example 0.4 for 0.1, -0.4, 0.2. The widget is
    // touched in the posted call, which first checks that the panel still exists.
    row.listener = audio::AudioCaptureStream::open(entry->source, 44100, 1, [self, index](const float* s, uint32_t n) {
        float peak = 0;
        for (uint32_t i = 0; i < n; ++i)
            peak = std::max(peak, std::abs(s[i]));
        foundation::postTo(qApp, [self, index, peak] {
            if (self)
                self->setLevel(index, peak);
        });
    });
}

void AudioLinsterWindow::setAudiosInfo(const QList<Entry>& entries)
{
    m_entries = entries;
    for (int i = 0; i < 2; ++i)
        if (i < entries.size())
            fillRow(i, &entries[i]);
        else if (entries.isEmpty())
            fillRow(i, nullptr);
    const QRect g = geometry();
    const int height = panelHeight(int(entries.size()));
    setGeometry(g.x(), g.y(), g.width(), height); // the top edge stays
}

void AudioLinsterWindow::setLevel(int row, float level)
{
    if (row < 0 || row > 1 || !m_rows[row])
        return;
    QWidget* bar = m_rows[row]->bar;
    bar->setGeometry(bar->x(), bar->y(), barWidth(level), bar->height());
}

int AudioLinsterWindow::barWidthOfRow(int row) const
{
    return row >= 0 && row < 2 && m_rows[row] ? m_rows[row]->bar->width() : 0;
}

void AudioLinsterWindow::hidden()
{
    // close() below sends a close event to this same panel. With the flag set, closeEvent() just
    // accepts it and the handler is not called from here.
    if (m_hiding)
        return;
    m_hiding = true;
    for (auto& row : m_rows) {
        if (row->listener)
            row->listener->close();
        row->listener.reset();
        row->source.clear();
    }
    m_entries.clear();
    m_hander = nullptr;
    // Cleared only if this panel is the registered one, so dismissing another panel does not
    // unregister it.
    if (shown() == this)
        shown() = nullptr;
    hide();
    close();
}

void AudioLinsterWindow::doneAction()
{
    // Calls a copy, because the handler may itself call hidden(), which empties m_hander. The
    // hidden() below then returns at once.
    if (auto hander = m_hander)
        hander();
    hidden();
}

void AudioLinsterWindow::closeEvent(QCloseEvent* event)
{
    if (!m_hiding) {
        // The close button: like "Done".
        doneAction();
    }
    event->accept();
}
