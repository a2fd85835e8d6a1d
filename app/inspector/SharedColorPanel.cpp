/*
 * Keeps a single colour dialog and routes its colour changes to whichever client took it last. The
 * dialog is made on first use and then reused, and a change is delivered only while the client
 * object still exists and a handler is set.
 */
#include "inspector/SharedColorPanel.h"

#include <QColorDialog>
#include <QGuiApplication>
#include <QScreen>

SharedColorPanel& SharedColorPanel::panel()
{
    static SharedColorPanel shared;
    return shared;
}

QColorDialog* SharedColorPanel::dialog()
{
    if (!dialog_) {
        dialog_ = new QColorDialog();
        // Closing only hides the window, so the same dialog serves the next client.
        dialog_->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog_->setOptions(QColorDialog::ShowAlphaChannel | QColorDialog::NoButtons
                            | QColorDialog::DontUseNativeDialog);
        QObject::connect(dialog_, &QColorDialog::currentColorChanged, dialog_, [this](const QColor& color) {
            if (owner_ && handle_)
                handle_(color);
        });
        // The static panel outlives the application object, so the dialog is deleted at quit
        // instead.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, dialog_, &QObject::deleteLater);
    }
    return dialog_;
}

void SharedColorPanel::takeOver(QObject* owner, const QColor& color, std::function<void(const QColor&)> handle)
{
    QColorDialog* window = dialog();
    // No client while the start colour is set, so setting it reports nothing.
    owner_ = nullptr;
    handle_ = nullptr;
    if (window->isVisible())
        window->hide();
    window->setCurrentColor(color.isValid() ? color : QColor(Qt::white));
    owner_ = owner;
    handle_ = std::move(handle);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->show();
    window->raise();
}

void SharedColorPanel::release(QObject* owner)
{
    // A former client's late release does not match and leaves the current client connected.
    if (owner_ && owner_ == owner) {
        owner_ = nullptr;
        handle_ = nullptr;
    }
}
