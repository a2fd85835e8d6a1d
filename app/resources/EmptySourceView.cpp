/*
 * Builds a centred picture and message inside a content widget that is kept at the full size of
 * the view.
 */
#include "resources/EmptySourceView.h"

#include "platform/ui/BottomLeftFrame.h"
#include "uikit/Localized.h"

#include <QLabel>
#include <QVBoxLayout>

EmptySourceView::EmptySourceView(QWidget* parent) : BaseView(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("EmptySourceView { background: black; }"));
    contentView_ = new QWidget(this);
    auto* layout = new QVBoxLayout(contentView_);
    // This stretch and the one after the message share the spare height equally, which keeps the
    // pair in the vertical middle.
    layout->addStretch();
    auto* picture = new QLabel(contentView_);
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(ui::imageNamed(QStringLiteral("ic_preview_miss_video")));
    layout->addWidget(picture);
    auto* message = new QLabel(uikit::localizedString(QStringLiteral("Drag media here to start editing")), contentView_);
    message->setAlignment(Qt::AlignCenter);
    message->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 102);"));
    layout->addWidget(message);
    layout->addStretch();
    // No layout manages the content widget itself, so its frame is set here and again on each
    // resize.
    contentView_->setGeometry(rect());
}

void EmptySourceView::resizeEvent(QResizeEvent*)
{
    contentView_->setGeometry(rect());
}
