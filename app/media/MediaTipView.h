#pragma once
// The tip beside the pointer over a row of the media bin's list: the item's
// name, its length and when it was imported. It lives in the window, not in
// the bin, so that it may overhang the bin's edges.
#include <QWidget>

class QLabel;
struct TLMediaSource;

class MediaTipView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 180;
    static constexpr int kHeight = 76;

    explicit MediaTipView(QWidget* parent = nullptr);
    void updateMediaSource(const TLMediaSource& item);
    // "yyyy-MM-dd HH:mm:ss" rewritten as "yyyy-MM-dd,HH:mm:ss"; empty when unreadable.
    static QString createDateText(const QString& stored);

    QLabel* lbl1() const { return m_lbl1; }
    QLabel* lbl2() const { return m_lbl2; }
    QLabel* lbl3() const { return m_lbl3; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_lbl1 = nullptr;
    QLabel* m_lbl2 = nullptr;
    QLabel* m_lbl3 = nullptr;
};
