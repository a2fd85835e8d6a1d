/*
 * Shows preset keywords as a column of flat buttons and reports a click through clickHandle with
 * the untranslated keyword. Keys and buttons share their index, so one number picks the keyword,
 * its button and the highlighted row. The highlight is worked out from mouse positions, with every
 * row restyled on each change.
 */
#include "stock/SearchPopView.h"

#include "uikit/Localized.h"
#include "uikit/SystemFontManager.h"

#include <QMouseEvent>
#include <QPushButton>

namespace {

// The list's top margin, so that six rows sit inside the pop-up with room below.
constexpr int kTop = 5;

} // namespace

SearchPopView::SearchPopView(QWidget* parent)
    : QWidget(parent), keys_{QStringLiteral("People"), QStringLiteral("Nature"), QStringLiteral("Arts&Culture"),
                             QStringLiteral("Travel"), QStringLiteral("Athletics"), QStringLiteral("Fashion")}
{
    setMouseTracking(true);
    // Its own dark fill: white keywords on the window's light default would not read.
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(0x2E, 0x2E, 0x2E));
    setPalette(dark);
    setAutoFillBackground(true);
    resize(kWidth, kHeight);
    for (int i = 0; i < keys_.size(); ++i) {
        auto* button = new QPushButton(this);
        button->setFlat(true);
        // Without tracking, the button gets no moves while no mouse button is held. It ignores
        // those moves, and Qt then passes them to this widget, where mouseMoveEvent() finds the
        // row.
        button->setMouseTracking(true);
        button->setGeometry(5, kTop + kRowStep * i, 140, 22);
        button->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 13, QFont::Normal));
        connect(button, &QPushButton::clicked, this, [this, i] { typeItemClicked(i); });
        buttons_.append(button);
    }
    updateLanguage();
    // The buttons start at x 5, so this point hits none and every row gets its plain style.
    highlightAt({-1, -1});
}

void SearchPopView::updateLanguage()
{
    // "&" doubled: a button would take a single one for a shortcut mark and show the text without it.
    for (int i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setText(QLatin1Char(' ') + uikit::localizedString(keys_[i]).replace(u'&', QStringLiteral("&&")));
}

void SearchPopView::typeItemClicked(int tag)
{
    if (!clickHandle)
        return;
    // Undoes updateLanguage(): " Arts&&Culture" becomes "Arts&Culture". For a tag in range the key
    // then replaces this text, so the result does not depend on the language; a tag outside the
    // list reports an empty keyword.
    QString keyword = buttons_.value(tag) ? buttons_[tag]->text().mid(1).replace(QStringLiteral("&&"), QStringLiteral("&")) : QString();
    if (tag >= 0 && tag < keys_.size())
        keyword = keys_[tag];
    clickHandle(this, keyword);
}

void SearchPopView::highlightAt(QPoint point)
{
    highlighted_ = -1;
    for (int i = 0; i < buttons_.size(); ++i) {
        const bool over = buttons_[i]->geometry().contains(point);
        if (over)
            highlighted_ = i;
        buttons_[i]->setStyleSheet(
            QStringLiteral("QPushButton { text-align: left; border: none; border-radius: 4px; color: rgba(255, 255, 255, 222); "
                           "background: %1; }")
                .arg(over ? QStringLiteral("rgba(255, 255, 255, 41)") : QStringLiteral("transparent")));
    }
}

void SearchPopView::mouseMoveEvent(QMouseEvent* event)
{
    highlightAt(event->position().toPoint());
}

void SearchPopView::leaveEvent(QEvent*)
{
    // Moving onto a child button does not count as leaving, so this clears the highlight only when
    // the pointer leaves the whole pop-up.
    highlightAt({-1, -1});
}
