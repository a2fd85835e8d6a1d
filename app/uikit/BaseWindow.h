#pragma once
// The base of the application's windows: a frameless window that draws its
// own title bar (its own colour, a centred title label with its own colour
// and side inset) and is moved and resized through the window manager.

#include "uikit/AttributedString.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QToolButton;

class BaseWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTitleBarHeight = 28;
    static constexpr double kDefaultTitleLeftOffset = 80;

    explicit BaseWindow(QWidget* parent = nullptr);

    // Builds the title bar again: its colour, then a new label with the current title.
    void loadBaseViews();

    QWidget* titleBarView() const { return titleBarView_; }
    QLabel* titleLbl() const { return titleLbl_; }
    // Where subclasses put their views: everything below the title bar.
    QWidget* contentView() const { return contentView_; }

    void setTitle(const std::optional<QString>& title);
    QString title() const;
    void setTitleAttribuString(const std::optional<AttributedString>& title);
    const std::optional<AttributedString>& titleAttribuString() const { return titleAttribuString_; }

    // None paints the bar black at 0.87.
    void setTitleBackgroundColor(const std::optional<QColor>& color);
    const std::optional<QColor>& titleBackgroundColor() const { return titleBackgroundColor_; }
    // None shows the title white at 0.87.
    void setTitleColor(const std::optional<QColor>& color);
    const std::optional<QColor>& titleColor() const { return titleColor_; }
    // Inset of the label from both sides of the bar; 1 or less means 80. Takes
    // effect at the next loadBaseViews.
    void setTitleLeftOffset(double offset) { titleLeftOffset_ = offset; }
    double titleLeftOffset() const { return titleLeftOffset_; }

    // A controller slot the window only keeps.
    void setViewController(QObject* controller) { viewController_ = controller; }
    QObject* viewController() const { return viewController_; }

    // What Escape does: the window's Cancel. Closing is the Cancel of a window
    // whose close means it (the export's windows, the preferences); a window
    // with a Cancel of its own gives it here.
    virtual void cancelOperation() { close(); }
    // The window manager's close (its button, its key) goes to cancelOperation
    // too, for a window whose owner closes it through its Cancel.
    void setClosingCancels(bool cancels) { closingCancels_ = cancels; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void layoutBars();
    void layoutTitleLabel();
    void paintTitleBar();
    Qt::Edges edgesAt(const QPoint& position) const;

    QWidget* titleBarView_ = nullptr;
    QLabel* titleLbl_ = nullptr;
    QWidget* contentView_ = nullptr;
    QToolButton* closeButton_ = nullptr;
    QToolButton* minimiseButton_ = nullptr;
    std::optional<AttributedString> titleAttribuString_;
    std::optional<QColor> titleBackgroundColor_;
    std::optional<QColor> titleColor_;
    double titleLeftOffset_ = 0;
    double labelInset_ = kDefaultTitleLeftOffset;
    QPointer<QObject> viewController_;
    bool closingCancels_ = false;
};
