#include "uikit/CustomSearchView.h"

#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"
#include "uikit/SystemFontManager.h"
#include "uikit/TypingClickFilter.h"

#include <QKeyEvent>
#include <QLineEdit>

CustomSearchView::CustomSearchView(QWidget* parent)
    : BaseView(parent), contendView_(new QWidget(this)), searchField_(new QLineEdit(contendView_))
{
    resize(200, 26);
    contendView_->setObjectName(QStringLiteral("contendView"));
    contendView_->setAttribute(Qt::WA_StyledBackground);
    searchField_->setFrame(false);
    searchField_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: rgba(255, 255, 255, 222); }"));
    searchField_->installEventFilter(this);
    connect(searchField_, &QLineEdit::textEdited, this, [this] {
        if (!editing_) {
            editing_ = true;
            report(0);
        }
        report(1);
    });
    updateLanguage();
}

CustomSearchView::~CustomSearchView()
{
    removeMonitors();
}

void CustomSearchView::resizeEvent(QResizeEvent* event)
{
    BaseView::resizeEvent(event);
    contendView_->setGeometry(rect());
    contendView_->setStyleSheet(QStringLiteral("#contendView { border: 1px solid %1; border-radius: %2px; }")
                                    .arg(SystemColorManager::systemColorManager().mainColor().name())
                                    .arg(height() / 2));
    searchField_->setGeometry(rect().adjusted(height() / 2, 1, -height() / 2, -1));
}

void CustomSearchView::updateLanguage()
{
    searchField_->setPlaceholderText(uikit::localizedString(QStringLiteral("Search")));
    searchField_->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Medium"), 12, QFont::Medium));
    QPalette palette = searchField_->palette();
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgbF(1, 1, 1, 0.4f));
    searchField_->setPalette(palette);
    searchField_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void CustomSearchView::beginSearch()
{
    searchField_->clear();
    searchField_->setFocus(Qt::OtherFocusReason);
    if (!monitors_)
        monitors_ = new TypingClickFilter(contendView_, searchField_, this);
}

void CustomSearchView::report(int state)
{
    searchString_ = searchField_->text();
    if (searchHandle_)
        searchHandle_(state, searchString_);
}

void CustomSearchView::removeMonitors()
{
    delete monitors_.data();
}

bool CustomSearchView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == searchField_) {
        if (event->type() == QEvent::KeyPress && editing_) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab
                || key == Qt::Key_Escape) {
                // A key ended the typing: the monitors stay for the next round.
                editing_ = false;
                report(0);
            }
        } else if (event->type() == QEvent::FocusOut) {
            if (editing_) {
                editing_ = false;
                report(-1);
            }
            removeMonitors();
        }
    }
    return BaseView::eventFilter(watched, event);
}
