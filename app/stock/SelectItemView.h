#pragma once
// One media-type option of the stock browser's header: its title in the
// interface language, bold in the accent colour while chosen.

#include <QWidget>

#include <functional>

class QLabel;

class SelectItemView : public QWidget {
public:
    explicit SelectItemView(QWidget* parent = nullptr);
    ~SelectItemView() override;

    // The English option name; shown in the interface language.
    const QString& title() const { return title_; }
    void setTitle(const QString& title);
    quint64 mediaType = 0;
    bool isSelected() const { return selected_; }
    void setIsSelected(bool selected);
    QLabel* titleLbl() const { return label_; }
    std::function<void(SelectItemView*)> selectHandle;
    void updateLanguage();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString title_;
    bool selected_ = false;
    QLabel* label_;
};
