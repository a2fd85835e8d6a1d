#pragma once
// The inspector panels' flat, borderless buttons that show a named picture.
// The name stays on the button as its "imageName" property, which the panels
// read back to know a toggle's state.
#include <QSize>
#include <QString>

class QPushButton;
class QWidget;

namespace inspectorbuttons {

// A flat button without border or background showing `image` (none when
// empty); `iconSize`, when valid, is the picture's size.
QPushButton* imageButton(QWidget* parent, const QString& image, const QSize& iconSize = QSize());
void setButtonImage(QPushButton* button, const QString& image);

} // namespace inspectorbuttons
