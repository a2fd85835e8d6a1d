// A view that asks for a paint only when its resize has not brought one: what
// it shows after each change is painted, whether the change came with a new
// size, a new place or neither.

#include "platform/ui/BottomLeftView.h"

#include "support/TestSupport.h"

#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Notes what it showed at each of its paints.
class Shown : public ui::BottomLeftView {
public:
    using ui::BottomLeftView::BottomLeftView;
    int content = 0;
    std::vector<int> painted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ui::BottomLeftView::paintEvent(event);
        painted.push_back(content);
    }
};

} // namespace

TEST(BottomLeftView, EveryChangeAskedForIsPaintedAfterAResizeAMoveOrNeither)
{
    QWidget window;
    window.resize(360, 140);
    auto* view = new Shown(&window);
    view->setBackgroundColor(QColor(30, 160, 90));
    view->setFrame(QRectF(12, 18, 150, 44));
    window.show();
    for (int i = 0; i < 50 && !window.windowHandle()->isExposed(); ++i)
        testsupport::pumpMainOnce();
    ASSERT_TRUE(window.windowHandle()->isExposed());
    for (int i = 0; i < 50 && view->painted.empty(); ++i)
        testsupport::pumpMainOnce();
    ASSERT_FALSE(view->painted.empty());

    const struct {
        const char* change;
        QRectF frame;
    } steps[] = {
        {"wider and taller", QRectF(12, 18, 211.5, 57)},
        {"the same frame again", QRectF(12, 18, 211.5, 57)},
        {"narrower", QRectF(12, 18, 97, 57)},
        {"moved only", QRectF(40.5, 6, 97, 57)},
        {"the same frame once more", QRectF(40.5, 6, 97, 57)},
        {"wider again", QRectF(40.5, 6, 301, 57)},
    };
    int content = 0;
    for (const auto& step : steps) {
        view->setFrame(step.frame);
        view->content = ++content;
        view->updateUnlessResized();
        for (int i = 0; i < 50 && view->painted.back() != content; ++i)
            testsupport::pumpMainOnce();
        EXPECT_EQ(view->painted.back(), content) << step.change;
    }
}
