#include "projects/RenameWindow.h"

#include "shell/GeneralSettings.h"
#include "uikit/Localized.h"

#include "platform/foundation/NotificationCenter.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kFieldX = 20;
constexpr int kFieldWidth = 280;
constexpr int kTitleTop = 20;

} // namespace

RenameWindow* RenameWindow::window(QWidget* parent)
{
    return new RenameWindow(parent);
}

void RenameWindow::beginSheet(QWidget* window)
{
    setWindowModality(Qt::WindowModal);
    // Placed by hand: the window manager puts a window without a place of
    // its own where it likes, away from the window the name belongs to.
    if (window) {
        const QRect frame = window->frameGeometry();
        move(frame.x() + (frame.width() - width()) / 2, window->geometry().y() + kTitleBarHeight);
    }
    show();
    raise();
    activateWindow();
    m_nameTF->setFocus();
}

RenameWindow::RenameWindow(QWidget* parent) : BaseWindow(parent)
{
    resize(320, 160);
    setClosingCancels(true);
    setStyleSheet(QStringLiteral("RenameWindow { background: #2E2E2E; }"));
    contentView()->setStyleSheet(QStringLiteral("background: #2E2E2E;"));

    m_nameTitleTF = new QLabel(contentView());
    QFont title = m_nameTitleTF->font();
    title.setPointSize(13);
    title.setWeight(QFont::Medium);
    m_nameTitleTF->setFont(title);
    m_nameTitleTF->setStyleSheet(QStringLiteral("color: rgba(255,255,255,222);"));
    m_nameTitleTF->setGeometry(kFieldX, kTitleTop, 100, 22);

    m_nameTF = new QPlainTextEdit(contentView());
    m_nameTF->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_nameTF->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_nameTF->setStyleSheet(QStringLiteral("color: white; background: rgba(0,0,0,60); border: none;"));
    m_nameTF->setGeometry(kFieldX + 100, kTitleTop, kFieldWidth - 100, 22);

    m_cancelBtn = new QPushButton(contentView());
    m_doneBtn = new QPushButton(contentView());
    m_cancelBtn->setStyleSheet(QStringLiteral("background: rgba(255,255,255,41); color: white; border-radius: 6px;"));
    m_doneBtn->setStyleSheet(QStringLiteral("background: #C04CF8; color: white; border-radius: 6px;"));
    // A click leaves the focus where it is: a button that took it on the
    // press lost it again to the name field's late focus when that came
    // before the release, and the click did nothing. Tab still reaches them.
    m_cancelBtn->setFocusPolicy(Qt::TabFocus);
    m_doneBtn->setFocusPolicy(Qt::TabFocus);
    m_cancelBtn->setGeometry(120, 90, 80, 28);
    m_doneBtn->setGeometry(220, 90, 80, 28);
    connect(m_cancelBtn, &QPushButton::clicked, this, &RenameWindow::cancelAction);
    connect(m_doneBtn, &QPushButton::clicked, this, &RenameWindow::doneAction);

    updateLanguage();
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    // No view has the focus at first; the name field takes it a second later.
    QPointer<QPlainTextEdit> field(m_nameTF);
    QTimer::singleShot(1000, this, [field] {
        if (field)
            field->setFocus();
    });
}

RenameWindow::~RenameWindow()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void RenameWindow::setRenameType(int type)
{
    m_renameType = type;
    updateLanguage();
}

void RenameWindow::updateLanguage()
{
    const auto& settings = GeneralSettings::defaults();
    m_cancelBtn->setText(settings.localizedString(QStringLiteral("Cancel")));
    m_doneBtn->setText(settings.localizedString(QStringLiteral("Done")));
    if (m_renameType == 0)
        m_nameTitleTF->setText(settings.localizedString(QStringLiteral("Project Name")));
    else if (m_renameType == 1)
        m_nameTitleTF->setText(settings.localizedString(QStringLiteral("Folder Name")));
    // The title whole, in any language, and the field in the rest of the row.
    const int titleWidth = std::max(100, m_nameTitleTF->fontMetrics().horizontalAdvance(m_nameTitleTF->text()) + 4);
    m_nameTitleTF->setGeometry(kFieldX, kTitleTop, titleWidth, 22);
    const int fieldX = kFieldX + titleWidth + 8;
    m_nameTF->setGeometry(fieldX, m_nameTF->y(), std::max(60, kFieldX + kFieldWidth - fieldX), m_nameTF->height());
    fitNameField();
}

void RenameWindow::setName(const QString& name)
{
    m_name = name;
    m_nameTF->setPlainText(name.isNull() ? QString::fromLatin1("") : name);
    fitNameField();
}

void RenameWindow::fitNameField()
{
    // The height the text needs at the field's width; the field grows down
    // from the title label's top edge.
    QTextDocument document;
    document.setDefaultFont(m_nameTF->font());
    document.setPlainText(m_nameTF->toPlainText());
    document.setTextWidth(m_nameTF->width() - 2 * m_nameTF->document()->documentMargin());
    const int height = int(std::ceil(document.size().height())) + 4;
    m_nameTF->setGeometry(m_nameTF->x(), m_nameTitleTF->y(), m_nameTF->width(), height);
}

void RenameWindow::cancelAction()
{
    if (m_hander)
        m_hander(m_nameTF->toPlainText(), false);
}

void RenameWindow::doneAction()
{
    if (m_hander)
        m_hander(m_nameTF->toPlainText(), true);
}
