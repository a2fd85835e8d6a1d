/*
 * Swaps a push button's icon as it is pressed, released and selected, and paints a rounded fill
 * beneath it. A picture reaches the icon through setImage: a press puts in the pressed picture,
 * and a release or a selection change goes back through showRestingImage. The title attributes are
 * only collected by their setters; apply has to be called afterwards for them to reach the font,
 * palette and text.
 */
#include "Core/Player/VEBaseButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

VEBaseButton::VEBaseButton(QWidget* parent) : QPushButton(parent)
{
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    // Reads m_action at click time, so an action set or replaced later is the one that runs, and
    // an empty one is skipped.
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_action)
            m_action(this);
    });
}

VEBaseButton* VEBaseButton::buttonWithImage(const QPixmap& image, Action action, QWidget* parent)
{
    auto* button = new VEBaseButton(parent);
    button->setImage(image);
    button->setAction(std::move(action));
    return button;
}

void VEBaseButton::setImage(const QPixmap& image)
{
    m_image = image;
    QIcon icon(image);
    if (!image.isNull()) {
        // The style greys a disabled picture, which leaves a white glyph white: it is dimmed instead.
        QPixmap dimmed(image.size());
        // Must match the source before painting: at ratio 2 a picture of 40 pixels is drawn 20
        // units wide, which fills the copy only if the copy has ratio 2 as well.
        dimmed.setDevicePixelRatio(image.devicePixelRatio());
        dimmed.fill(Qt::transparent);
        QPainter painter(&dimmed);
        painter.setOpacity(0.35);
        painter.drawPixmap(0, 0, image);
        painter.end();
        icon.addPixmap(dimmed, QIcon::Disabled);
    }
    setIcon(icon);
    update();
}

void VEBaseButton::setIsSelected(bool selected)
{
    m_isSelected = selected;
    showRestingImage();
}

void VEBaseButton::showRestingImage()
{
    const QPixmap& resting = m_isSelected ? m_selectedImage : m_normalImage;
    if (!resting.isNull())
        setImage(resting);
}

VEBaseButton* VEBaseButton::setWantLayer(bool wantLayer)
{
    m_wantsLayer = wantLayer;
    return this;
}

VEBaseButton* VEBaseButton::setBackgroundColor(const QColor& color)
{
    m_wantsLayer = true;
    m_backgroundColor = color.isValid() ? color : QColor(Qt::transparent);
    update();
    return this;
}

VEBaseButton* VEBaseButton::setCornerRadius(float radius)
{
    m_wantsLayer = true;
    m_cornerRadius = radius;
    update();
    return this;
}

VEBaseButton* VEBaseButton::setATString(const QString& text)
{
    // The order matters: setTitle clears m_titleString, so the text is stored after it.
    setTitle(text);
    m_titleString = text;
    return this;
}

VEBaseButton* VEBaseButton::setATColor(const QColor& color)
{
    m_propertys.foregroundColor = color;
    return this;
}

VEBaseButton* VEBaseButton::setATFont(const QFont& font)
{
    m_propertys.font = font;
    return this;
}

VEBaseButton* VEBaseButton::setATUnderLineStyle(int style)
{
    m_propertys.underlineStyle = style;
    return this;
}

VEBaseButton* VEBaseButton::setATUnderLineColor(const QColor& color)
{
    m_propertys.underlineColor = color;
    return this;
}

VEBaseButton* VEBaseButton::apply()
{
    // Tests for null, not for empty: an empty but non-null titleString still replaces the plain
    // title.
    const QString textToShow = m_titleString.isNull() ? text() : m_titleString;
    m_propertys.alignment = Qt::AlignCenter;
    if (m_propertys.font) {
        QFont f = *m_propertys.font;
        if (m_propertys.underlineStyle)
            f.setUnderline(*m_propertys.underlineStyle != 0);
        setFont(f);
    } else if (m_propertys.underlineStyle) {
        // Without a font of its own the title keeps the button's present one, and just the
        // underline changes.
        QFont f = font();
        f.setUnderline(*m_propertys.underlineStyle != 0);
        setFont(f);
    }
    if (m_propertys.foregroundColor) {
        QPalette p = palette();
        p.setColor(QPalette::ButtonText, *m_propertys.foregroundColor);
        setPalette(p);
    }
    QPushButton::setText(textToShow);
    return this;
}

void VEBaseButton::setTitle(const QString& text)
{
    QPushButton::setText(text);
    m_titleString = QString();
}

void VEBaseButton::mousePressEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
    if (!m_heightImage.isNull())
        setImage(m_heightImage);
}

void VEBaseButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class emits clicked in here, so the action runs first and a selection it changes
    // decides the resting picture shown next.
    QPushButton::mouseReleaseEvent(event);
    showRestingImage();
}

void VEBaseButton::paintEvent(QPaintEvent* event)
{
    if (m_backgroundColor.isValid() && m_backgroundColor.alpha() > 0) {
        // The block ends this painter before the base class opens its own on the same widget.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        painter.fillPath(path, m_backgroundColor);
    }
    QPushButton::paintEvent(event);
}
