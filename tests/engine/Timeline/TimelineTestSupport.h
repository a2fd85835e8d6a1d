/*
 * Lets a test drive a track table without the editor around it. Owner answers the table's
 * questions from nested sections, rows and clips, and keeps what the table reports back through
 * the delegate calls. TableFixture puts a table in a window and binds it to its Owner; a test
 * fills owner.sections, calls reload(), and then looks up cells. mouseAt builds the events to send
 * to them, from points measured from the bottom left. InstalledLanguage is independent of the
 * table and swaps in a translation for as long as it lives.
 */
#pragma once
// A small owner for the track table: rows of clips laid out by time, plain
// cells, and a record of what the table reported.

#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Timeline/VETrackTableView.h"

#include "platform/foundation/AppFolders.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTranslator>

#include <memory>
#include <vector>

namespace timelinetest {

// The table counts and places clips through `sources`; the track item gets the same list in
// TableFixture::reload(), so the two agree after a reload.
struct Row {
    std::shared_ptr<VETrackItem> track;
    std::vector<std::shared_ptr<VESource>> sources;
};

// A clip of the class, placed at `start` for `duration` seconds.
template <class Source>
std::shared_ptr<Source> clip(double start, double duration)
{
    auto s = std::make_shared<Source>();
    s->setStartTime(start);
    s->setDuration(duration);
    return s;
}

inline std::shared_ptr<VETrackItem> track(int64_t type = VETrackTypeVideo)
{
    auto t = std::make_shared<VETrackItem>();
    t->setTrackType(type);
    return t;
}

class Owner : public VETrackTableViewDataSource, public VETrackTableViewDelegate {
public:
    std::vector<std::vector<Row>> sections;
    double widthOfSeconds = 100;
    double rowHeight = 76;
    std::vector<double> headerHeights; // per section; missing = no answer
    bool giveHeaderViews = true;
    // Counts cells built from scratch, not those taken from the reuse queue; an unchanged number
    // after a reload means that the cells were reused.
    int sourceCellsMade = 0;

    // Each list holds the latest report and is overwritten by the next one, whereas moves,
    // exchanges and trims below collect their reports in order.
    VEIndexPathList selectedSources, deselectedSources, selectedTracks;
    struct Move {
        VEIndexPath from;
        std::optional<VEIndexPath> to;
        VEIndexPathList multi;
        int64_t state;
    };
    std::vector<Move> moves;
    struct Exchange {
        VEIndexPath from;
        std::optional<VEIndexPath> to;
        int64_t state;
    };
    std::vector<Exchange> exchanges;
    std::vector<std::pair<int64_t, int64_t>> trims; // handle, state

    std::optional<int64_t> numberOfSectionsInTableView(VETrackTableView*) override { return int64_t(sections.size()); }
    std::optional<int64_t> numberOfTracksInSection(VETrackTableView*, int64_t s) override
    {
        // The index is not checked here or in the track and cell callbacks: the table has to ask
        // within the counts it was given, so call reload() after changing sections.
        return int64_t(sections[size_t(s)].size());
    }
    std::optional<int64_t> numberOfSourcesInTrackAtIndexPath(VETrackTableView*, const VEIndexPath& p) override
    {
        return int64_t(sections[size_t(p.section)][size_t(p.trackRow)].sources.size());
    }
    VETrackTableViewTrackCell* cellForTrackAtIndexPath(VETrackTableView* table, const VEIndexPath& p) override
    {
        const auto& t = sections[size_t(p.section)][size_t(p.trackRow)].track;
        auto* cell = table->dequeueReusableCellWithTrackItem(t);
        if (!cell)
            cell = VETrackTableViewTrackCell::initWithTrackItem<VETrackTableViewTrackCell>(t);
        // Set on reused cells too, since one from the queue may still have the scale of an earlier
        // pass.
        cell->setWidthOfSeconds(widthOfSeconds);
        return cell;
    }
    VETrackTableViewSourceCell* cellForSourceAtIndexPath(VETrackTableView* table, const VEIndexPath& p) override
    {
        const auto& s = sections[size_t(p.section)][size_t(p.trackRow)].sources[size_t(p.sourceRow)];
        auto* cell = table->dequeueReusableCellWithSource(s);
        if (!cell) {
            cell = VETrackTableViewSourceCell::initWithSource<VETrackTableViewSourceCell>(s);
            ++sourceCellsMade;
        }
        // The fives match the 5-point margins that rectForSourceAtIndexPath adds on either side of
        // the clip.
        cell->setContentViewInset(VEEdgeInsets{0, 5, 0, 5});
        return cell;
    }
    std::optional<double> heightForTrackAtIndexPath(VETrackTableView*, const VEIndexPath&) override { return rowHeight; }
    std::optional<QRectF> rectForSourceAtIndexPath(VETrackTableView*, const VEIndexPath& p) override
    {
        const auto& row = sections[size_t(p.section)][size_t(p.trackRow)];
        // A clip index outside the row gets an empty rectangle, which is still an answer, unlike
        // nullopt. Section and row must be valid, as the row is fetched first.
        if (p.sourceRow < 0 || p.sourceRow >= int64_t(row.sources.size()))
            return QRectF();
        const auto& s = row.sources[size_t(p.sourceRow)];
        // At 100 points per second a clip at 2 s lasting 3 s gets x = 195 and width 310, so the
        // clip itself covers 200 to 500.
        return QRectF(s->startTime() * widthOfSeconds - 5, 0, s->duration() * widthOfSeconds + 10, rowHeight);
    }
    std::optional<double> heightForHeaderInSection(VETrackTableView*, int64_t s) override
    {
        // With headerHeights = {20}, section 0 answers 20 and section 1 gives no answer.
        if (size_t(s) < headerHeights.size())
            return headerHeights[size_t(s)];
        return std::nullopt;
    }
    QWidget* viewForHeaderInSection(VETrackTableView*, int64_t) override
    {
        // Makes a new view without a parent on each call; the owner keeps no pointer to it.
        return giveHeaderViews ? new ui::BottomLeftView : nullptr;
    }
    void didSelectSources(VETrackTableView*, const VEIndexPathList& p) override { selectedSources = p; }
    void didDeselectSources(VETrackTableView*, const VEIndexPathList& p) override { deselectedSources = p; }
    void didSelectTracks(VETrackTableView*, const VEIndexPathList& p) override { selectedTracks = p; }
    void moveSourceCell(VETrackTableView*, VETrackTableViewSourceCell*, const VEIndexPath& from,
                        const std::optional<VEIndexPath>& to, const VEIndexPathList& multi, int64_t state) override
    {
        moves.push_back({from, to, multi, state});
    }
    void trimSourceCell(VETrackTableView*, VETrackTableViewSourceCell*, int64_t handle, int64_t state) override
    {
        trims.emplace_back(handle, state);
    }
    void exchangeTrackIndex(VETrackTableView*, const VEIndexPath& from, const std::optional<VEIndexPath>& to,
                            int64_t state) override
    {
        exchanges.push_back({from, to, state});
    }
};

// A table in a window of its own, sized and bound to the owner, reloaded.
struct TableFixture {
    QWidget window;
    // A child of the window, which deletes it; the fixture must not.
    VETrackTableView* table = nullptr;
    Owner owner;

    explicit TableFixture(const QSizeF& size = QSizeF(1000, 400))
    {
        window.resize(int(size.width()), int(size.height()));
        table = new VETrackTableView(QRectF(QPointF(0, 0), size), &window);
        table->setDelegate(&owner);
        table->setDataSource(&owner);
        // Three times the window's width, 3000 points by default, so there is room to scroll
        // sideways.
        table->setContentSize(QSizeF(3 * size.width(), size.height()));
        window.show();
    }
    void reload()
    {
        // Tracks without a project hold the rows' clips themselves.
        for (auto& section : owner.sections)
            for (auto& row : section)
                row.track->setSources(row.sources);
        // Comes after setSources, so the table reads tracks that already hold their current clips.
        table->reloadData();
    }
    VETrackTableViewSourceCell* cell(int64_t s, int64_t r, int64_t i) const
    {
        // The path takes its indexes from the inside out (clip, row, section), the reverse of this
        // method's arguments.
        return table->cellForSourceRowAtIndexPath(VEIndexPath::indexPathForSourceRow(i, r, s));
    }
};

// A mouse event at a point of the widget given in its own bottom-left coordinates.
inline QMouseEvent mouseAt(QWidget* widget, QEvent::Type type, const QPointF& bottomLeft,
                           Qt::MouseButton button = Qt::LeftButton)
{
    // Qt counts y downwards from the top: in a widget 400 high, a point 30 above the bottom
    // becomes y = 370.
    const QPointF local(bottomLeft.x(), widget->height() - bottomLeft.y());
    const QPointF scene = widget->mapTo(widget->window(), local);
    // On release the button is named as the cause but is no longer held, so the set of pressed
    // buttons is empty.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    return QMouseEvent(type, local, scene, widget->mapToGlobal(local), button, buttons, Qt::NoModifier);
}

// One interface language's "Localizable" table (a folder such as "zh-Hans"),
// installed into the application while this lives.
class InstalledLanguage {
public:
    explicit InstalledLanguage(const QString& folder)
    {
        const QString path =
            foundation::Resources::pathForResource(folder + QStringLiteral(".lproj/Localizable"), QStringLiteral("qm"));
        // The steps run in order and stop at the first that fails, so a missing or unreadable
        // table leaves installed_ false and the application unchanged.
        installed_ = !path.isEmpty() && table_.load(path) && QCoreApplication::installTranslator(&table_);
    }
    ~InstalledLanguage()
    {
        if (installed_)
            QCoreApplication::removeTranslator(&table_);
    }
    bool installed() const { return installed_; }
    // Asks this table directly, not the application; an English text without an entry gives an
    // empty string.
    QString text(const char* english) const { return table_.translate("Localizable", english); }

private:
    // The application keeps a pointer to this translator, so it has to be removed before the
    // member is destroyed; the destructor's body runs early enough for that.
    QTranslator table_;
    bool installed_ = false;
};

} // namespace timelinetest
