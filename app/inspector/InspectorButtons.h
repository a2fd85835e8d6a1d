#pragma once
// The inspector panels' flat, borderless buttons that show a named picture,
// and the look their step sliders share. The name stays on the button as its
// "imageName" property, which the panels read back to know a toggle's state.
#include <QSize>
#include <QString>

class QPushButton;
class QWidget;
class ZStepSlider;

namespace inspectorbuttons {

// A flat button without border or background showing `image` (none when
// empty); `iconSize`, when valid, is the picture's size.
QPushButton* imageButton(QWidget* parent, const QString& image, const QSize& iconSize = QSize());
void setButtonImage(QPushButton* button, const QString& image);
// The panels' step slider: `steps` light grey dots on a thin white line, a
// 10-point thumb, not continuous, on dot `index`.
void styleStepSlider(ZStepSlider* slider, qint64 steps, qint64 index);

} // namespace inspectorbuttons
