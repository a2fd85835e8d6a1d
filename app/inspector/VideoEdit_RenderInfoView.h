#pragma once
// The colour-adjustment panel: a "Color" header with a reset-all and eight
// Edit_RenderItem rows (brightness, contrast, saturation, sharpen,
// highlight, shadow, colour temperature, hue). Showing a clip switches its
// adjustments on; the rows' reports pass upward with their render type, and
// a reset reports the render type (1 for all) for the receiver to restore.

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class Edit_RenderItem;
class QLabel;
class QPushButton;
class VESource;

class VideoEdit_RenderInfoView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kOwnHeight = 394;
    static constexpr int kHeaderHeight = 52;

    explicit VideoEdit_RenderInfoView(QWidget* parent = nullptr);
    ~VideoEdit_RenderInfoView() override;

    // Switches the clip's adjustments on; the rows show its values on the next turn.
    void setSource(std::shared_ptr<VESource> source);
    const std::shared_ptr<VESource>& source() const { return source_; }
    // (panel, render type, drag state, slider fraction).
    void setValueUpdateHandle(std::function<void(VideoEdit_RenderInfoView*, unsigned, int, double)> handle)
    {
        valueUpdateHandle_ = std::move(handle);
    }
    void setRebackBlock(std::function<void(VideoEdit_RenderInfoView*, unsigned)> handle)
    {
        rebackBlock_ = std::move(handle);
    }

    const std::vector<Edit_RenderItem*>& rows() const { return rows_; }
    QPushButton* renderRebackBtn() const { return renderRebackBtn_; }

    void updateLanguage();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<VESource> source_;
    std::function<void(VideoEdit_RenderInfoView*, unsigned, int, double)> valueUpdateHandle_;
    std::function<void(VideoEdit_RenderInfoView*, unsigned)> rebackBlock_;
    QLabel* titleLbl_;
    QPushButton* renderRebackBtn_;
    std::vector<Edit_RenderItem*> rows_;
};
