#include "inspector/InspectorButtons.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QIcon>
#include <QPushButton>

namespace inspectorbuttons {

QPushButton* imageButton(QWidget* parent, const QString& image, const QSize& iconSize)
{
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    if (iconSize.isValid())
        button->setIconSize(iconSize);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    if (!image.isEmpty())
        setButtonImage(button, image);
    return button;
}

void setButtonImage(QPushButton* button, const QString& image)
{
    button->setIcon(QIcon(ui::imageNamed(image)));
    button->setProperty("imageName", image);
}

} // namespace inspectorbuttons
