#pragma once
// The header of one sticker group in the sticker browser: the group's
// display name and the arrow that collapses or expands it.

#include <QWidget>

#include <functional>

class QToolButton;

class TextureHeaderView : public QWidget {
public:
    TextureHeaderView(const QString& title, bool expanded, QWidget* parent = nullptr);

    QToolButton* expandBtn() const { return expandBtn_; }
    std::function<void()> expandClicked;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* expandBtn_;
};
