#pragma once
// The engine's window base: a frameless top-level window that draws its own
// title bar (close, minimise and zoom buttons on the left, a background
// colour and a centred title label whose colour, font and inset can be set)
// and hands dragging and edge resizing to the window system
// (startSystemMove / startSystemResize). Children laid out on the window
// keep clear of the bar and of the resize border: both are the window's
// contents margins.
//
// Main thread only.

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QToolButton;

class VEBaseWindow : public QWidget {
public:
    static constexpr int kTitleBarHeight = 28;
    static constexpr int kResizeBorder = 4;
    static constexpr double kDefaultTitleInset = 80;
    static constexpr double kTitleLabelHeight = 18;

    explicit VEBaseWindow(QWidget* parent = nullptr);
    // `titleLeftOffset` is in place before the title label is laid out.
    VEBaseWindow(double titleLeftOffset, QWidget* parent);
    ~VEBaseWindow() override;

    // Builds the bar and the label once; later calls change nothing.
    void loadBaseViews();

    QWidget* titleBarView() const;
    QLabel* titleLbl() const;

    QString titleString() const { return m_titleString; }
    // Shown in the label; the window's own title follows, for the task bar.
    void setTitleString(const QString& title);
    // Rich text (HTML) shown styled in the label; an empty text shows nothing.
    QString titleAttribuString() const { return m_titleAttribuString; }
    void setTitleAttribuString(const QString& html);
    // None restores the defaults: black at alpha 0.87 behind, white at alpha 0.87 for the text.
    QColor titleBackgroundColor() const;
    void setTitleBackgroundColor(const std::optional<QColor>& color);
    QColor titleColor() const;
    void setTitleColor(const std::optional<QColor>& color);
    // The label's inset on each side; 80 points are used while it is 1 or less.
    double titleLeftOffset() const { return m_titleLeftOffset; }
    void setTitleLeftOffset(double offset) { m_titleLeftOffset = offset; }
    // The inset the label was laid out with.
    static double titleInsetForOffset(double offset) { return offset > 1 ? offset : kDefaultTitleInset; }

    // The window's controller, kept for the owner (not parented here).
    QWidget* viewController() const { return m_viewController; }
    void setViewController(QWidget* controller) { m_viewController = controller; }

    // The window's background, painted behind the children.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

    // The title bar's close button (an editor disables it while it exports).
    QToolButton* closeButton() const { return m_closeButton; }

    // Which edges a point of the window lies on, for resizing.
    Qt::Edges edgesAt(const QPoint& point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class TitleBar;
    class TitleLabel;
    void layoutTitleBar();
    void toggleZoom();

    TitleBar* m_titleBarView = nullptr;
    TitleLabel* m_titleLbl = nullptr;
    QToolButton* m_closeButton = nullptr;
    QToolButton* m_miniaturizeButton = nullptr;
    QToolButton* m_zoomButton = nullptr;
    QString m_titleString;
    QString m_titleAttribuString;
    std::optional<QColor> m_titleBackgroundColor;
    std::optional<QColor> m_titleColor;
    double m_titleLeftOffset = 0;
    // The label's distances from the bar's edges, fixed when it was laid out.
    double m_labelInsetX = 0;
    double m_labelInsetY = 0;
    QColor m_backgroundColor;
    QPointer<QWidget> m_viewController;
};
