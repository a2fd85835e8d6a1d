#pragma once
// Pieces the export dialog's parameter rows share: captions and values in
// the row fonts and colours, the four-step quality slider with its labels,
// the file-name box and the folder row with Browse, and the size-help bubble.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class BasePopView;
class GuideStringAlertWindow;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class VEProject;
class ZStepSlider;

namespace exportchoices {
struct Choice;
}

namespace exportrowkit {

// A caption ("File Name:" ...) in the export caption colour.
QLabel* caption(QWidget* parent, int x, int y);
// A value text in the export value colour.
QLabel* value(QWidget* parent, int x, int y, int width);

// A pop-up of the advanced rows at (x, y), `width` wide; `picked` gets the
// index of the entry the user chose.
BasePopView* choicePop(QWidget* parent, int x, int y, int width, std::function<void(int)> picked);
// Shows a choice's texts and selects its chosen entry; a choice without
// entries is disabled.
void fillChoice(BasePopView* pop, const exportchoices::Choice& choice);
// Shows the channel entries in the interface language, `current` selected.
void relabelChannels(BasePopView* pop, const QStringList& items, const QString& current);

// The slider of four quality steps with "Normal" ... "Best" beneath it;
// `labels` receives the four labels.
ZStepSlider* qualitySlider(QWidget* parent, int x, int y, int width, QLabel* labels[4]);
// Brightens the label of `step`, dims the others, and moves the thumb there
// without a report.
void highlightStep(ZStepSlider* slider, QLabel* const labels[4], int step);
// Re-labels the four steps and places them under the slider.
void labelSteps(ZStepSlider* slider, QLabel* const labels[4]);

// The file-name field in its box: a 2-point accent border while edited;
// `committed` gets the text when editing ends.
QLineEdit* nameField(QWidget* parent, int x, int y, int width, std::function<void(const QString&)> committed);
// A typed name becomes the project's export name; an empty one gives the
// project's own name (the field stays as it is).
void commitFileName(VEProject& project, const QString& text);

// Asks for a folder from the project's export folder; a chosen one becomes
// the export folder and the default export folder. True when one was chosen.
bool browseFolder(VEProject& project, QWidget* parent);

// Shows the size help next to `anchor`, one bubble per owner.
void showSizeHelp(std::unique_ptr<GuideStringAlertWindow>& bubble, QWidget* anchor);

// The round "?" button that opens the size help.
QToolButton* helpButton(QWidget* parent, int x, int y);

// The project's export settings' folder and name, or empty texts.
QString exportFolder(const VEProject& project);
QString exportName(const VEProject& project);
// The folder in its value label: both ends of a long path, the whole as its tool tip.
void showFolder(QLabel* label, const QString& folder);

} // namespace exportrowkit
