#pragma once
// The engine's push button with three pictures: the resting one when not
// selected, the resting one when selected, and the one shown while pressed;
// and an attributed title collected from a few text attributes. A picture
// that is not set leaves the shown one as it is.

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPushButton>
#include <QString>

#include <functional>
#include <optional>

class VEBaseButton : public QPushButton {
    Q_OBJECT
public:
    using Action = std::function<void(VEBaseButton*)>;

    explicit VEBaseButton(QWidget* parent = nullptr);
    // A button showing the picture that calls `action` when clicked.
    static VEBaseButton* buttonWithImage(const QPixmap& image, Action action, QWidget* parent = nullptr);

    void setAction(Action action) { m_action = std::move(action); }

    // ---- Pictures --------------------------------------------------------------
    QPixmap normalImage() const { return m_normalImage; }
    void setNormalImage(const QPixmap& image) { m_normalImage = image; }
    QPixmap selectedImage() const { return m_selectedImage; }
    void setSelectedImage(const QPixmap& image) { m_selectedImage = image; }
    QPixmap heightImage() const { return m_heightImage; }
    void setHeightImage(const QPixmap& image) { m_heightImage = image; }
    // The picture shown now.
    QPixmap image() const { return m_image; }
    void setImage(const QPixmap& image);

    bool isSelected() const { return m_isSelected; }
    // Shows the selected or the normal picture, when that picture is set.
    void setIsSelected(bool selected);

    // ---- Look --------------------------------------------------------------------
    VEBaseButton* setWantLayer(bool wantLayer);
    bool wantsLayer() const { return m_wantsLayer; }
    // Fills the button with the colour; an invalid colour is clear.
    VEBaseButton* setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }
    VEBaseButton* setCornerRadius(float radius);
    float cornerRadius() const { return m_cornerRadius; }
    void setBordered(bool bordered) { setFlat(!bordered); }
    void setBezelStyle(int style) { m_bezelStyle = style; }
    int bezelStyle() const { return m_bezelStyle; }
    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }

    // ---- Attributed title ----------------------------------------------------------
    QString titleString() const { return m_titleString; }
    // The plain title, then the attributed title's text.
    VEBaseButton* setATString(const QString& text);
    VEBaseButton* setATColor(const QColor& color);
    VEBaseButton* setATFont(const QFont& font);
    VEBaseButton* setATUnderLineStyle(int style);
    VEBaseButton* setATUnderLineColor(const QColor& color);
    // Builds the title from `titleString` (or the plain title) and the attributes.
    VEBaseButton* apply();
    // The plain title; clears `titleString`.
    void setTitle(const QString& text);
    QString title() const { return text(); }

    struct Attributes {
        std::optional<QColor> foregroundColor;
        std::optional<QFont> font;
        std::optional<int> underlineStyle;
        std::optional<QColor> underlineColor;
        std::optional<Qt::Alignment> alignment;
    };
    const Attributes& propertys() const { return m_propertys; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showRestingImage();

    Action m_action;
    QPixmap m_normalImage;
    QPixmap m_selectedImage;
    QPixmap m_heightImage;
    QPixmap m_image;
    bool m_isSelected = false;
    bool m_wantsLayer = false;
    QColor m_backgroundColor;
    float m_cornerRadius = 0;
    int m_bezelStyle = 0;
    int m_tag = 0;
    QString m_titleString;
    Attributes m_propertys;
};
