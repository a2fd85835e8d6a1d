#pragma once
// The strip across the top of the editor window: three tabs that choose the
// side panel ("Media", "Resources", "Effects"), the project's aspect pop-up,
// the "Viewer" switch that opens and closes the inspector, and the export
// button. It decides nothing: it shows the state the editor sets and reports
// every action through the editor's handlers. Something dragged and held
// over a tab a moment opens that tab, so a drag can go on into its panel (a
// stock tile into the media bin).

#include "uikit/BaseView.h"

#include <QStringList>

#include <functional>

class BasePopView;
class QLabel;
class QPushButton;
class QTimer;

class TopBarView : public BaseView {
    Q_OBJECT
public:
    static constexpr int kHeight = 52;
    // The pop-up's one-number names of canvas shapes.
    enum AspectType : qint64 { kOriginal = 0, kSquare = 1, kWide = 2, kTall = 3, kFourThree = 4, kThreeFour = 5,
                               kCinema = 10, kCustom = 12 };

    explicit TopBarView(QWidget* parent = nullptr);
    ~TopBarView() override;

    // The text a type is shown by ("Original" and "Custom" localized), empty for an unknown type.
    static QString titleForAspectType(qint64 type);
    // The inverse over every titled type; any other text is 0.
    static qint64 aspectTypeForTitle(const QString& title);
    // The types the pop-up offers, in its order.
    static QList<qint64> offeredAspectTypes();

    // 0 none, 1 Media, 2 Resources, 3 Effects. Redraws the tabs; calls no handler.
    int sourceType() const { return sourceType_; }
    void setSourceType(int type);
    qint64 aspectType() const { return aspectType_; }
    // A type the pop-up does not offer ("Original", "3:4") selects no item.
    void setAspectType(qint64 type);
    // The pop-up item shown, or -1.
    int aspectIndex() const { return aspectIndex_; }
    bool aspectTypeEnabled() const { return aspectTypeEnabled_; }
    void setAspectTypeEnabled(bool enabled);
    bool isExpand() const { return isExpand_; }
    void setIsExpand(bool expand);
    bool exportEnabled() const { return exportEnabled_; }
    void setExportEnabled(bool enabled);
    void updateLanguage() override;

    std::function<void(int type, bool clicked)> sourceHander;
    std::function<void(qint64 type)> aspectHander;
    std::function<void()> chooseRatioTypeHandle;
    std::function<void(bool on)> checkHander;
    std::function<void()> exportHander;

    // What a user's actions do; the buttons call these.
    void tabClicked(int type);
    void aspectChosen(int index);
    void checkClicked();
    void exportClicked();

    QPushButton* tabButton(int type) const;
    QLabel* tabLabel(int type) const;
    QWidget* colorLineView() const { return colorLineView_; }
    BasePopView* aspectPop() const { return aspectPop_; }
    QPushButton* checkBtn() const { return checkBtn_; }
    QPushButton* exportBtn() const { return exportBtn_; }

    // How long a drag rests over a tab before the tab opens (ms).
    static constexpr int kSpringDelayMs = 500;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void layoutParts();
    void refreshGuideDots();

    int sourceType_ = 0;
    qint64 aspectType_ = 0;
    int aspectIndex_ = -1;
    bool aspectTypeEnabled_ = true;
    bool isExpand_ = false;
    bool exportEnabled_ = false;
    QPushButton* tabButtons_[3] = {};
    QLabel* tabImages_[3] = {};
    QLabel* tabLabels_[3] = {};
    QLabel* tipDots_[3] = {};
    QWidget* colorLineView_ = nullptr;
    BasePopView* aspectPop_ = nullptr;
    QPushButton* checkBtn_ = nullptr;
    QLabel* checkField_ = nullptr;
    QPushButton* exportBtn_ = nullptr;
    QLabel* exportImg_ = nullptr;
    QLabel* exportField_ = nullptr;
    // The tab a drag rests over, and the wait before it opens.
    int springType_ = 0;
    QTimer* springTimer_ = nullptr;
};
