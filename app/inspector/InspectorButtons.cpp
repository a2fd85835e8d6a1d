/*
 * Builds the flat picture buttons and gives step sliders one fixed look, keeping no state beyond
 * what it sets on the widgets.
 */
#include "inspector/InspectorButtons.h"

#include "platform/ui/BottomLeftFrame.h"
#include "uikit/ZStepSlider.h"

#include <QIcon>
#include <QPushButton>

namespace inspectorbuttons {

QPushButton* imageButton(QWidget* parent, const QString& image, const QSize& iconSize)
{
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    // The default QSize() is invalid, so a caller that passes no size keeps the style's own icon
    // size.
    if (iconSize.isValid())
        button->setIconSize(iconSize);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    if (!image.isEmpty())
        setButtonImage(button, image);
    return button;
}

// Swaps picture and recorded name together; setting the icon alone would leave "imageName"
// describing the old picture.
void setButtonImage(QPushButton* button, const QString& image)
{
    button->setIcon(QIcon(ui::imageNamed(image)));
    button->setProperty("imageName", image);
}

void styleStepSlider(ZStepSlider* slider, qint64 steps, qint64 index)
{
    slider->setNumberOfStep(steps);
    slider->setLineWidth(2);
    slider->setIndex(index);
    slider->setMargin(5);
    slider->setStepWidth(8);
    slider->setStepColor(QColor(211, 211, 211));
    // Alpha 178 of 255 makes the line about 70% opaque.
    slider->setLineColor(QColor(255, 255, 255, 178));
    slider->setSliderOffset(0);
    slider->setStepTouchRate(2);
    slider->setThumbSize(QSizeF(10, 10));
}

} // namespace inspectorbuttons
