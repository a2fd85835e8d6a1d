#include "timeline/TrackIndexView.h"
#include "timeline/TrackIndexViewCell.h"

#include "uikit/BaseButton.h"

#include "Core/Project/VETrackItem.h"

#include "TimelineFixture.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <thread>

using timelinefixture::makeProject;
using timelinefixture::mouseAt;

namespace {

using TrackList = std::vector<std::shared_ptr<VETrackItem>>;

struct Column {
    QWidget window;
    TrackIndexView* column;
    std::vector<std::tuple<int64_t, int64_t, int64_t>> exchanges;
    std::vector<bool> selections;
    explicit Column(const TrackList& tracks)
    {
        window.resize(196, 600);
        column = new TrackIndexView(&window);
        column->setFrame(QRectF(0, 0, 196, 600));
        column->setTracks(tracks);
        column->setExchangeHandle([this](TrackIndexView*, int64_t f, int64_t t, int64_t s) { exchanges.emplace_back(f, t, s); });
        column->setDidSelected([this](TrackIndexView*, const std::shared_ptr<VETrackItem>&, bool on) { selections.push_back(on); });
        window.show();
    }
    // The header's press, its move to the middle of row `row`, and the release.
    void drag(size_t from, int row)
    {
        TrackIndexViewCell* cell = column->cellsArray()[from];
        QWidget* document = column->documentView();
        const QPointF start(98, 38);
        auto press = mouseAt(cell, QEvent::MouseButtonPress, start);
        QApplication::sendEvent(cell, &press);
        const QPointF target = cell->mapFrom(document, QPointF(98, document->height() - (row * 76.0 + 40)));
        auto move = mouseAt(cell, QEvent::MouseMove, target);
        QApplication::sendEvent(cell, &move);
        auto release = mouseAt(cell, QEvent::MouseButtonRelease, target);
        QApplication::sendEvent(cell, &release);
    }
};

} // namespace

TEST(TrackIndexView, HeadersStandLevelWithTheirRows)
{
    auto project = makeProject(2, 2);
    Column c(project->tracks());
    const auto& cells = c.column->cellsArray();
    ASSERT_EQ(cells.size(), 4u);
    const double ys[] = {0, 76, 154, 230};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(cells[i]->frame(), QRectF(0, ys[i], 196, 76)) << i;
    EXPECT_EQ(c.column->lineView()->frame(), QRectF(0, 152, 196, 2));
    EXPECT_EQ(c.column->documentView()->height(), 306);
    // The video headers have the hide button, the audio ones do not; buttons step by 35 from 15.
    EXPECT_NE(cells[2]->buttonOfType(TrackIndexViewCell::kHide), nullptr);
    EXPECT_EQ(cells[0]->buttonOfType(TrackIndexViewCell::kHide), nullptr);
    EXPECT_EQ(ui::frame(cells[2]->buttonOfType(TrackIndexViewCell::kLock)), QRectF(85, 28, 20, 20));

    // Only video tracks: no separator, headers from y 2.
    auto videoOnly = makeProject(0, 2);
    Column v(videoOnly->tracks());
    EXPECT_FALSE(v.column->lineView()->isVisibleTo(v.column));
    EXPECT_EQ(v.column->cellsArray()[0]->frame().y(), 2);

    // A track numbered far past the headers still gets one, at the end.
    auto stray = std::make_shared<VETrackItem>();
    stray->setTrackType(VETrackTypeVideo);
    stray->setTrackIndex(40);
    v.column->addTracks({stray});
    EXPECT_EQ(v.column->cellsArray().size(), 3u);
    EXPECT_EQ(v.column->cellsArray().back()->trackItem(), stray);
}

TEST(TrackIndexView, DraggingAcrossTwoHeadersMovesLikeTheProjectAndKeepsKinds)
{
    // Audio 0 and 1, video 2, 3 and 4.
    auto project = makeProject(2, 3);
    const TrackList tracks = project->tracks();
    Column c(tracks);
    // Video header 2 jumps straight to row 4: the headers between move down one each.
    c.drag(2, 4);
    const TrackList moved{tracks[0], tracks[1], tracks[3], tracks[4], tracks[2]};
    EXPECT_EQ(c.column->dataArray(), moved);
    project->moveTrackIndex(2, 4);
    EXPECT_EQ(project->tracks(), moved);
    ASSERT_FALSE(c.exchanges.empty());
    EXPECT_EQ(c.exchanges.back(), std::make_tuple(int64_t(2), int64_t(4), int64_t(3)));
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(c.column->cellsArray()[i]->trackItem(), moved[i]);
    // The press selected the header and said so once.
    EXPECT_EQ(c.selections, std::vector<bool>{true});

    // An audio header dragged up into the video rows stops at the last audio row.
    c.exchanges.clear();
    c.drag(0, 3);
    EXPECT_EQ(c.column->dataArray()[1], tracks[0]);
    EXPECT_EQ(c.column->dataArray()[2], tracks[3]);
    EXPECT_EQ(c.exchanges.back(), std::make_tuple(int64_t(0), int64_t(1), int64_t(3)));

    // A pointer below the column's bottom aims at position 0, one above its top at the last.
    // (A second press on a header within 0.2 s would be a double click.)
    std::this_thread::sleep_for(std::chrono::milliseconds(210));
    c.drag(1, -3);
    EXPECT_EQ(c.column->dataArray()[0], tracks[0]);
    c.drag(2, 12);
    EXPECT_EQ(c.column->dataArray(), (TrackList{tracks[0], tracks[1], tracks[4], tracks[2], tracks[3]}));

    // Dragging the selected header: the press deselects it and says so, the
    // drag's start selects it again without a word.
    std::this_thread::sleep_for(std::chrono::milliseconds(210));
    TrackIndexViewCell* selected = c.column->cellsArray()[4];
    ASSERT_TRUE(selected->isSelected());
    c.selections.clear();
    c.drag(4, 3);
    EXPECT_EQ(c.selections, std::vector<bool>{false});
    EXPECT_TRUE(selected->isSelected());
    EXPECT_EQ(c.column->dataArray()[3], tracks[3]);
}
