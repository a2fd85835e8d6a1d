#pragma once
// The inspector's "Effects" tab: one expandable row per thing applied to the
// clip (cycle, in and out animations, then its filters and special effects),
// a "Delete All" button, and an empty state when nothing is applied. Rows are
// rebuilt from the clip on every `setSource`; every row event becomes one
// VideoEditEffectViewDelegate call. Whether a row is open is kept by key in
// VideoEditsManager.

#include <QWidget>

#include <memory>
#include <vector>

class EffectEditFilterView;
class QLabel;
class QPushButton;
class VEFilterSource;
class VESource;
class VideoEditEffectViewDelegate;

class VideoEdit_EffectView : public QWidget {
    Q_OBJECT
public:
    explicit VideoEdit_EffectView(QWidget* parent = nullptr);
    ~VideoEdit_EffectView() override;

    void setDelegate(VideoEditEffectViewDelegate* delegate) { delegate_ = delegate; }
    void setSource(std::shared_ptr<VESource> source);
    const std::shared_ptr<VESource>& source() const { return source_; }
    void refreshEffectItemView();
    double contendHeight() const { return contendHeight_; }

    // The kinds the clip has, in the order the tab collects them (3, 4, 5, 6, 7, 9).
    static std::vector<unsigned> effectTypesOfSource(const VESource& source);
    // A filter whose name is one of the special effects or video animations.
    static bool isSourceBelongToSpecialEffect(const VEFilterSource& filter);

    std::vector<EffectEditFilterView*> rows() const;
    QPushButton* deleteAllBtn() const { return deleteAllBtn_; }
    QWidget* emptyView() const { return emptyView_; }
    QWidget* contendView() const { return contendView_; }

    void updateLanguage();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    EffectEditFilterView* addRow(int& offset, bool expand, unsigned type,
                                 const std::shared_ptr<VEFilterSource>& filter);
    void refreshRequest();
    void placeDeleteAll();

    VideoEditEffectViewDelegate* delegate_ = nullptr;
    std::shared_ptr<VESource> source_;
    double contendHeight_ = 100;
    QWidget* contendView_;
    QWidget* infoContendView_;
    QPushButton* deleteAllBtn_;
    QWidget* emptyView_;
    QLabel* emptyLbl_;
};
