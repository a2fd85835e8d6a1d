/*
 * Asks what to do about a missing media file and reports one answer. The three buttons and
 * reject() meet in buttonClicked, which turns the sender into a number for answer(); that calls
 * the handler once, then hides the dialog and schedules its deletion. The opener must therefore
 * set the handler before showing the sheet and keep no pointer to it after the answer.
 */
#include "media/FileRelocateWindow.h"

#include "media/MediaText.h"
#include "uikit/SystemColorManager.h"
#include "uikit/SystemFontManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FileRelocateWindow* FileRelocateWindow::window(QWidget* parent)
{
    return new FileRelocateWindow(parent);
}

FileRelocateWindow::FileRelocateWindow(QWidget* parent)
    : QDialog(parent)
{
    setFixedWidth(420);
    setStyleSheet(QStringLiteral("FileRelocateWindow { background: #2E2E2E; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);

    m_title = new QLabel(mediaText("Can't Find The File"), this);
    m_title->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Bold"), 13, QFont::Bold));
    m_subTitle = new QLabel(
        mediaText("The file name and save path have been changed. Please relocate the media to ensure the normal use."),
        this);
    m_subTitle->setWordWrap(true);
    m_subTitle->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 11, QFont::Normal));
    for (QLabel* label : {m_title, m_subTitle}) {
        label->setStyleSheet(QStringLiteral("color: rgba(255,255,255,222);"));
        column->addWidget(label);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const QString main = SystemColorManager::systemColorManager().mainColor().name();
    const QFont font = uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Medium"), 13, QFont::Medium);
    // Captures the locals by reference, which works because it is called only within this
    // constructor; the connected lambda outlives it and so copies `b`.
    const auto button = [&](const char* title, const QString& background) {
        auto* b = new QPushButton(mediaText(title), this);
        b->setFont(font);
        b->setFixedSize(88, 28);
        b->setStyleSheet(QStringLiteral("QPushButton { color: rgba(255,255,255,222); background: %1; border: none;"
                                        " border-radius: 6px; }")
                             .arg(background));
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, b] { buttonClicked(b); });
        return b;
    };
    m_ignore = button("Ignore", QStringLiteral("rgba(255,255,255,41)"));
    m_delete = button("Delete", QStringLiteral("rgba(255,255,255,41)"));
    m_relocate = button("Relocate", main);
    column->addLayout(buttons);
}

void FileRelocateWindow::buttonClicked(QPushButton* sender)
{
    if (sender == m_ignore)
        answer(0);
    else if (sender == m_delete)
        answer(-1);
    else if (sender == m_relocate)
        answer(1);
}

void FileRelocateWindow::answer(int action)
{
    // Only the first answer counts: the close that follows a button is not a second one.
    if (m_answered)
        return;
    // Set before the handler runs, since a handler that closes the dialog comes back here through
    // reject().
    m_answered = true;
    if (m_actionHandle)
        m_actionHandle(this, action);
    // Still uses this object, so the handler must not delete the dialog itself.
    hide();
    // Deferred because this can run inside a click signal of a child button, which must outlive
    // its own signal.
    deleteLater();
}
