#pragma once
// The "Mosaic" tab of a mosaic filter clip: four type tiles and the
// "Blurriness" strength (0 to 100) as a slider and a number field. It never
// writes the filter: a new type and every strength change leave through its
// two callbacks, the strength with its drag state (began carries the
// strength from before the press).

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class MosaicItemView;
class ProgressView;
class QLabel;
class SizeInputView;
class VEMosaicFilter;

class VideoEdit_MosaicView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kOwnHeight = 480;

    explicit VideoEdit_MosaicView(QWidget* parent = nullptr);
    ~VideoEdit_MosaicView() override;

    void setMosaicFilter(std::shared_ptr<VEMosaicFilter> filter);
    const std::shared_ptr<VEMosaicFilter>& mosaicFilter() const { return mosaicFilter_; }
    // Marks the type's tile; a type without a tile marks none.
    void setMosaicType(int32_t type);
    int32_t mosaicType() const { return mosaicType_; }

    // (panel, strength 0 to 100, drag state).
    void setStrengthUpdateHandle(std::function<void(VideoEdit_MosaicView*, double, int)> handle)
    {
        strengthUpdateHandle_ = std::move(handle);
    }
    void setMosaicTypeUpdateHandle(std::function<void(VideoEdit_MosaicView*, int32_t)> handle)
    {
        mosaicTypeUpdateHandle_ = std::move(handle);
    }

    std::vector<MosaicItemView*> tiles() const;
    ProgressView* blurProgressView() const { return blurProgressView_; }
    SizeInputView* blurInputView() const { return blurInputView_; }
    QLabel* mosaicTitleLbl() const { return mosaicTitleLbl_; }
    QLabel* blurTitleLbl() const { return blurTitleLbl_; }

    void updateLanguage();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateMosaicInfoView();
    void report(double strength, int state);

    std::shared_ptr<VEMosaicFilter> mosaicFilter_;
    int32_t mosaicType_ = -1;
    std::function<void(VideoEdit_MosaicView*, double, int)> strengthUpdateHandle_;
    std::function<void(VideoEdit_MosaicView*, int32_t)> mosaicTypeUpdateHandle_;
    QLabel* mosaicTitleLbl_;
    QWidget* typeBGView_;
    QLabel* blurTitleLbl_;
    ProgressView* blurProgressView_;
    SizeInputView* blurInputView_;
};
