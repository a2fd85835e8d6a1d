#pragma once
// The keyword list under the stock browser's search box: six fixed keywords
// in the interface language, 22 points apart inside the 150 x 144 pop-up,
// the one under the pointer highlighted; a click hands the English keyword
// to the browser.

#include <QStringList>
#include <QWidget>

#include <functional>

class QPushButton;

class SearchPopView : public QWidget {
public:
    static constexpr int kWidth = 150;
    static constexpr int kHeight = 144;
    static constexpr int kRowStep = 22;

    explicit SearchPopView(QWidget* parent = nullptr);

    const QStringList& keyArr() const { return keys_; }
    const QList<QPushButton*>& buttons() const { return buttons_; }
    std::function<void(SearchPopView*, const QString& keyword)> clickHandle;
    // The keyword button's choice, as a click on it.
    void typeItemClicked(int tag);
    // Highlights the button under `point` (view coordinates); none for a point outside.
    void highlightAt(QPoint point);
    int highlightedIndex() const { return highlighted_; }
    void updateLanguage();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QStringList keys_;
    QList<QPushButton*> buttons_;
    int highlighted_ = -1;
};
