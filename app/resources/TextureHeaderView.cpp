/*
 * Draws a group's title with an arrow button and forwards the arrow's click to expandClicked. The
 * arrow is chosen once, at construction, so a change of state needs a new header, which the list
 * makes when it rebuilds.
 */
#include "resources/TextureHeaderView.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QLabel>
#include <QToolButton>

TextureHeaderView::TextureHeaderView(const QString& title, bool expanded, QWidget* parent) : QWidget(parent)
{
    auto* label = new QLabel(title, this);
    label->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 222);"));
    label->adjustSize();
    // Centres the title on y = 10, the same line as the arrow, which spans 5 to 15.
    label->move(20, 10 - label->height() / 2);
    expandBtn_ = new QToolButton(this);
    expandBtn_->setAutoRaise(true);
    expandBtn_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    expandBtn_->setIcon(
        QIcon(ui::imageNamed(expanded ? QStringLiteral("ic_Sticker_xiala") : QStringLiteral("ic_Sticker_shouqi"))));
    expandBtn_->setIconSize(QSize(10, 10));
    connect(expandBtn_, &QToolButton::clicked, this, [this] {
        if (expandClicked)
            expandClicked();
    });
}

void TextureHeaderView::resizeEvent(QResizeEvent*)
{
    expandBtn_->setGeometry(width() - 30, 5, 10, 10);
}
