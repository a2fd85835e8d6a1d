/*
 * Builds a form over one shared marker and moves values between the two. setTrackmark() fills the
 * form and remembers the marker's colour in m_originalMarkColor; a colour click writes to the
 * marker straight away, while Save writes name, note and colour and moves the remembered colour
 * along. Save and Delete first call the owner's handler and then close(), and closeEvent() puts
 * the remembered colour back before it reports the closing.
 */
#include "timeline/TrackMarkEditWindow.h"
#include "timeline/TimelineGeometry.h"

#include "projects/TrackMark.h"
#include "projects/TrackMarkManager.h"

#include "uikit/BaseButton.h"
#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"
#include "uikit/SystemFontManager.h"

#include "platform/foundation/NotificationCenter.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

QColor white(double opacity)
{
    QColor color(Qt::white);
    color.setAlphaF(float(opacity));
    return color;
}

// Labels paint their text with WindowText and edit fields with Text, so both roles are set and one
// helper serves both kinds.
void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

// A field's rounded background, white at 0.2.
QWidget* fieldBackground(QWidget* parent, const QRect& frame)
{
    auto* view = new QWidget(parent);
    view->setGeometry(frame);
    view->setAttribute(Qt::WA_StyledBackground);
    // The HexArgb form keeps the opacity: 0.2 of 255 is 51, giving "#33ffffff". The default name()
    // has no alpha part and would give solid white.
    view->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(white(0.2).name(QColor::HexArgb)));
    return view;
}

} // namespace

TrackMarkEditWindow::TrackMarkEditWindow(QWidget* parent) : BaseWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(360, 320);
    QWidget* content = contentView();
    // The texts are white: the window is dark under them, whatever the desktop's palette.
    QPalette dark = content->palette();
    dark.setColor(QPalette::Window, QColor(0x2E, 0x2E, 0x2E));
    content->setPalette(dark);
    content->setAutoFillBackground(true);
    const QFont regular = SystemFontManager::systemFontManager().subTitle1();

    auto label = [&](int y) {
        auto* l = new QLabel(content);
        l->setGeometry(20, y, 90, 24);
        l->setFont(regular);
        setTextColor(l, white(0.6));
        return l;
    };
    m_nameLbl = label(16);
    m_timeLbl = label(56);
    m_marklbl = label(96);
    m_colorLbl = label(196);

    // Created before the field because later siblings stack on top. The field sits 6 pixels in on
    // each side: 110 + 6 = 116 and 230 - 12 = 218.
    fieldBackground(content, QRect(110, 16, 230, 24));
    m_nameField = new QLineEdit(content);
    m_nameField->setGeometry(116, 16, 218, 24);
    m_nameField->setFrame(false);
    m_nameField->setFont(regular);
    m_nameField->setStyleSheet(QStringLiteral("background: transparent;"));
    setTextColor(m_nameField, white(0.87));

    m_timeValueLbl = new QLabel(content);
    m_timeValueLbl->setGeometry(110, 56, 230, 24);
    m_timeValueLbl->setFont(regular);
    setTextColor(m_timeValueLbl, white(0.87));

    fieldBackground(content, QRect(110, 96, 230, 84));
    m_markInfoTextView = new QPlainTextEdit(content);
    m_markInfoTextView->setGeometry(114, 100, 222, 76);
    m_markInfoTextView->setFrameShape(QFrame::NoFrame);
    m_markInfoTextView->setStyleSheet(QStringLiteral("background: transparent;"));
    setTextColor(m_markInfoTextView, white(0.6));

    const auto palette = TrackMarkManager::markColors();
    // markColors() must hold at least as many colours as there are buttons. They stand 34 apart,
    // from x 110 to 110 + 5 * 34 = 280.
    for (size_t i = 0; i < m_colorButtons.size(); ++i) {
        auto* button = new BaseButton(content);
        button->setGeometry(110 + int(i) * 34, 198, 22, 22);
        button->setBackgroundColor(palette[i])->setCornerRadius(4);
        connect(button, &QPushButton::clicked, this, [this, button] { colorBtnClicked(button); });
        m_colorButtons[i] = button;
    }

    auto actionButton = [&](int x, const QColor& background) {
        auto* button = new BaseButton(content);
        button->setGeometry(x, 244, 150, 32);
        button->setBackgroundColor(background)->setCornerRadius(6);
        return button;
    };
    m_deleteBtn = actionButton(20, QColor(0x40, 0x40, 0x40));
    m_saveBtn = actionButton(190, SystemColorManager::systemColorManager().mainColor());
    connect(m_deleteBtn, &QPushButton::clicked, this, &TrackMarkEditWindow::deleteBtnClicked);
    connect(m_saveBtn, &QPushButton::clicked, this, &TrackMarkEditWindow::saveBtnClicked);

    // Must follow the creation of the labels and buttons, since it writes to them without a null
    // check.
    updateLanguage();
    m_languageToken = foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); });
}

TrackMarkEditWindow::~TrackMarkEditWindow()
{
    // The observer's lambda holds a bare this, so it has to be removed before the window is gone;
    // a later language change would otherwise call into a destroyed object.
    foundation::NotificationCenter::defaultCenter().removeObserver(m_languageToken);
}

void TrackMarkEditWindow::updateLanguage()
{
    m_nameLbl->setText(uikit::localizedString(QStringLiteral("Mark Name")));
    m_timeLbl->setText(uikit::localizedString(QStringLiteral("Mark Time")));
    m_marklbl->setText(uikit::localizedString(QStringLiteral("Content")));
    m_colorLbl->setText(uikit::localizedString(QStringLiteral("Mark Color")));
    const QFont bold = SystemFontManager::systemFontManager().title1();
    for (auto [button, title] : {std::pair{m_deleteBtn, "Delete"}, std::pair{m_saveBtn, "Save"}}) {
        button->setATString(uikit::localizedString(QString::fromLatin1(title)))->setATFont(bold)->setATColor(white(0.87));
        button->apply();
    }
}

// Moves the one-pixel border from the old choice to the new one. The old border goes first, so
// choosing the same button again still ends with its border shown; null just clears the choice.
void TrackMarkEditWindow::chooseButton(BaseButton* button)
{
    if (m_selColorBtn)
        m_selColorBtn->setBorder(0, Qt::transparent);
    m_selColorBtn = button;
    if (button)
        button->setBorder(1, SystemColorManager::systemColorManager().mainColor());
}

void TrackMarkEditWindow::setTrackmark(const std::shared_ptr<TrackMark>& mark)
{
    m_trackmark = mark;
    if (!mark)
        return;
    setTitle(mark->markName);
    m_nameField->setText(mark->markName);
    m_timeValueLbl->setText(timeline::timeStringWithSeconds(mark->markTime));
    // Cleared before the search so that a colour outside the palette leaves no button chosen. The
    // search uses chooseButton() and not colorBtnClicked(), so loading a marker neither writes to
    // it nor calls m_updateBlock.
    for (BaseButton* button : m_colorButtons)
        button->setBorder(0, Qt::transparent);
    m_selColorBtn = nullptr;
    for (BaseButton* button : m_colorButtons)
        if (button->backgroundColor() == mark->markColor)
            chooseButton(button);
    m_markInfoTextView->setPlainText(mark->markContent);
    m_originalMarkColor = mark->markColor;
}

// Leaves m_originalMarkColor alone, which is what lets closeEvent() undo the trial.
void TrackMarkEditWindow::colorBtnClicked(BaseButton* button)
{
    chooseButton(button);
    if (m_trackmark && button)
        m_trackmark->markColor = button->backgroundColor();
    if (m_updateBlock)
        m_updateBlock(this);
}

void TrackMarkEditWindow::saveBtnClicked()
{
    if (m_trackmark) {
        m_trackmark->markName = m_nameField->text();
        // The remembered colour has to change before close(), or closeEvent() would undo the save.
        // A red marker turned blue and saved is set to blue again on closing; without Save it
        // returns to red.
        if (m_selColorBtn) {
            m_originalMarkColor = m_selColorBtn->backgroundColor();
            m_trackmark->markColor = m_originalMarkColor;
        }
        m_trackmark->markContent = m_markInfoTextView->toPlainText();
    }
    if (m_saveHandle)
        m_saveHandle(this);
    close();
}

void TrackMarkEditWindow::deleteBtnClicked()
{
    // m_trackmark still shares the marker after the owner drops it, so closeEvent() has a live
    // object to write to.
    if (m_deleteHandle)
        m_deleteHandle(this);
    close();
}

void TrackMarkEditWindow::closeEvent(QCloseEvent* event)
{
    BaseWindow::closeEvent(event);
    // A colour tried without Save goes back.
    if (m_trackmark)
        m_trackmark->markColor = m_originalMarkColor;
    // Called last, so the owner sees the marker with its final colour.
    if (m_closeHandle)
        m_closeHandle();
}

void TrackMarkEditWindow::mousePressEvent(QMouseEvent* event)
{
    BaseWindow::mousePressEvent(event);
    // A click beside the fields ends editing.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
}
