/*
 * Builds the widgets that the export rows are made of and moves text between them and the
 * project's export settings. The functions keep no state between calls: callers hold the returned
 * pointers and pass them back to be refilled, while Qt's parent ownership deletes the widgets.
 * Placement is by fixed coordinates within the given parent. Name and folder edits go straight
 * into the project's settings object, and a project without one is left alone on writing and gives
 * empty text on reading.
 */
#include "export/ExportRowKit.h"

#include "Core/Project/EditorExport.h"
#include "Core/Project/VEProject.h"
#include "export/ExportChoices.h"
#include "projects/ProjectEditorState.h"
#include "shell/GeneralSettings.h"
#include "uikit/BasePopView.h"
#include "uikit/ControlText.h"
#include "uikit/GuideStringAlertWindow.h"
#include "uikit/SystemColorManager.h"
#include "uikit/TavloProModel.h"
#include "uikit/ZStepSlider.h"

#include "platform/foundation/UserDefaults.h"

#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace exportrowkit {

namespace {

// Alpha goes in as 0 to 255, the same scale as the colours, so white at alpha 77 becomes
// "rgba(255,255,255,77)".
QString rgba(const QColor& c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Common base of `caption` and `value`. The colour lives in the style sheet, so a caller that
// wants a background must append to `styleSheet()`; replacing it would lose the text colour.
QLabel* label(QWidget* parent, int x, int y, int width, const QColor& colour)
{
    auto* l = new QLabel(parent);
    QFont font = l->font();
    font.setPointSize(13);
    l->setFont(font);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(rgba(colour)));
    l->setGeometry(x, y, width, 20);
    return l;
}

// Ends a name edit when the field loses the focus or Return is pressed, once.
class NameField : public QLineEdit {
public:
    NameField(QWidget* parent, std::function<void(const QString&)> committed)
        : QLineEdit(parent), committed_(std::move(committed))
    {
        // The border is taken off here and not on focus-out, so Return clears it too, even when
        // the focus stays in the field.
        connect(this, &QLineEdit::editingFinished, this, [this] {
            setStyleSheet(plain());
            if (committed_)
                committed_(text());
        });
        setStyleSheet(plain());
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        // The border comes after the plain style because the later declaration wins over its
        // "border: 0px".
        setStyleSheet(plain() + QStringLiteral("border: 2px solid #C04CF8;"));
    }

private:
    static QString plain()
    {
        return QStringLiteral("color: rgba(255,255,255,222); background: rgba(255,255,255,41); border: 0px; "
                              "border-radius: 4px; padding-left: 4px;");
    }
    std::function<void(const QString&)> committed_;
};

} // namespace

QLabel* caption(QWidget* parent, int x, int y)
{
    return label(parent, x, y, 200, SystemColorManager::systemColorManager().exportNormalColor());
}

QLabel* value(QWidget* parent, int x, int y, int width)
{
    return label(parent, x, y, width, SystemColorManager::systemColorManager().exportHighColor());
}

// `labels` must have room for four pointers. The slider gets its geometry before `labelSteps`
// runs, since the labels are placed from it.
ZStepSlider* qualitySlider(QWidget* parent, int x, int y, int width, QLabel* labels[4])
{
    auto* slider = new ZStepSlider(parent);
    slider->setGeometry(x, y, width, 20);
    slider->setLineWidth(2);
    slider->setIndex(2);
    slider->setMargin(5);
    slider->setStepWidth(8);
    slider->setNumberOfStep(4);
    slider->setStepColor(QColor(Qt::lightGray));
    slider->setLineColor(QColor(255, 255, 255, 77));
    slider->setSliderOffset(0);
    slider->setStepTouchRate(2);
    slider->setThumbSize(QSizeF(10, 10));
    // The labels are siblings of the slider, not its children: they sit below its 20-point height
    // and would be clipped inside it. That also puts them in the same coordinates as
    // `slider->geometry()`.
    for (int i = 0; i < 4; ++i) {
        labels[i] = new QLabel(parent);
        labels[i]->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    }
    labelSteps(slider, labels);
    return slider;
}

void labelSteps(ZStepSlider* slider, QLabel* const labels[4])
{
    static const char* const kNames[] = {"Normal", "Good", "Better", "Best"};
    const auto& settings = GeneralSettings::defaults();
    const QRect r = slider->geometry();
    for (int i = 0; i < 4; ++i) {
        labels[i]->setText(settings.localizedString(QString::fromLatin1(kNames[i])));
        // The label must take the size of its new text before it is centred, because translations
        // differ in width.
        labels[i]->adjustSize();
        // Multiplying before dividing keeps the last label on the slider's end. With x 140 and
        // width 280 the centres are 140, 233, 326 and 420; dividing first would put the last at
        // 419.
        const int centre = r.x() + (r.width() * i) / 3;
        labels[i]->move(centre - labels[i]->width() / 2, r.bottom() + 4);
    }
}

// A `step` outside 0 to 3 matches no label and leaves all four dim.
void highlightStep(ZStepSlider* slider, QLabel* const labels[4], int step)
{
    for (int i = 0; i < 4; ++i)
        labels[i]->setStyleSheet(i == step ? QStringLiteral("color: rgba(255,255,255,255); background: transparent;")
                                           : QStringLiteral("color: rgba(255,255,255,102); background: transparent;"));
    slider->resetDotWithIndexOnlyUI(step);
}

QLineEdit* nameField(QWidget* parent, int x, int y, int width, std::function<void(const QString&)> committed)
{
    auto* field = new NameField(parent, std::move(committed));
    field->setGeometry(x, y, width, 24);
    return field;
}

void commitFileName(VEProject& project, const QString& text)
{
    auto settings = project.editorExport();
    if (!settings)
        return;
    settings->exportFileName = text.isEmpty() ? ProjectEditorState::of(project).zip_projectName : text;
}

// A chosen folder is stored in three places: this project's settings, the shared model for the
// running program, and the user defaults for later runs. Change them together, or the default and
// the project will disagree.
bool browseFolder(VEProject& project, QWidget* parent)
{
    auto settings = project.editorExport();
    if (!settings)
        return false;
    // Over the export window, not under the row: the rows' style sheets would
    // reach into the dialog and clear its backgrounds, leaving black text on black.
    const QString folder = QFileDialog::getExistingDirectory(
        parent ? parent->window() : nullptr, GeneralSettings::defaults().localizedString(QStringLiteral("Save to")),
        settings->exportFilePath);
    // The dialog returns an empty string when cancelled; nothing has been written by then.
    if (folder.isEmpty())
        return false;
    settings->exportFilePath = folder;
    TavloProModel::shareModel().defaultExportPath = folder;
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.setObject(folder, QStringLiteral("defaultExportPath"));
    defaults.synchronize();
    return true;
}

// The bubble is made on first use and stays in the caller's pointer, so later calls show the same
// one again.
void showSizeHelp(std::unique_ptr<GuideStringAlertWindow>& bubble, QWidget* anchor)
{
    if (!bubble)
        bubble = GuideStringAlertWindow::alertWindow();
    if (!bubble)
        return;
    // The text is set at each showing, so a bubble made before a language change still comes up in
    // the current language.
    bubble->setTitleString(GeneralSettings::defaults().localizedString(
        QStringLiteral("We will export the best size in this range for you, because the final video size cannot "
                       "be accurately predicted.")));
    bubble->showForView(anchor, -40);
}

// `picked` is called without a check, so it must not be empty.
BasePopView* choicePop(QWidget* parent, int x, int y, int width, std::function<void(int)> picked)
{
    auto* pop = new BasePopView(parent);
    pop->setGeometry(x, y, width, 28);
    pop->setBoardColor(QColor(255, 255, 255, 41));
    pop->setHander([picked = std::move(picked)](quint64 index) { picked(int(index)); });
    return pop;
}

// `shown` holds the texts and `items` the values behind them. Callers turn a picked index back
// into a value through `items`, so the two lists must run in parallel. A negative `selected` makes
// no selection.
void fillChoice(BasePopView* pop, const exportchoices::Choice& choice)
{
    pop->setItems(choice.shown);
    pop->setEnabled(!choice.items.isEmpty());
    if (choice.selected >= 0)
        pop->setIndexOfSelected(quint64(choice.selected));
}

// `current` is looked up among the untranslated `items`, because that is the form kept in the
// parameter set; searching the translated texts would miss it. With no items the pop-up is left as
// it was, and an unknown `current` selects nothing.
void relabelChannels(BasePopView* pop, const QStringList& items, const QString& current)
{
    if (items.isEmpty())
        return;
    const auto& s = GeneralSettings::defaults();
    QStringList shown;
    for (const QString& c : items)
        shown << s.localizedString(c);
    pop->setItems(shown);
    const int at = int(items.indexOf(current));
    if (at >= 0)
        pop->setIndexOfSelected(quint64(at));
}

QToolButton* helpButton(QWidget* parent, int x, int y)
{
    auto* b = new QToolButton(parent);
    b->setText(QStringLiteral("?"));
    // A side of 18 with the border radius of 9 below makes the button a circle.
    b->setGeometry(x, y, 18, 18);
    b->setStyleSheet(QStringLiteral("QToolButton { color: rgba(255,255,255,160); background: transparent; "
                                    "border: 1px solid rgba(255,255,255,102); border-radius: 9px; }"));
    return b;
}

QString exportFolder(const VEProject& project)
{
    auto settings = project.editorExport();
    return settings ? settings->exportFilePath : QString();
}

QString exportName(const VEProject& project)
{
    auto settings = project.editorExport();
    return settings ? settings->exportFileName : QString();
}

// The text is fitted to the label's present width less 8, so the label needs its final geometry
// first. One 220 wide without margins leaves 212 for the path.
void showFolder(QLabel* label, const QString& folder)
{
    if (label)
        uikit::setPathText(label, folder, label->contentsRect().width() - 8);
}

} // namespace exportrowkit
