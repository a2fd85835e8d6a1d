#pragma once
// The overlay a recorder window lays over its content when a recording
// fails: the caller's title, "Re-record", and a second button that reads
// "Save" while the recorded file exists and "Done" when it does not. The
// handler learns the choice (0 re-record, 1 save, 2 done) and the overlay
// then takes itself away. Clicks on the backdrop stop here.

#include <QSize>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

class ErrorAlertView : public QWidget {
public:
    enum Choice { ReRecord = 0, Save = 1, Done = 2 };

    static ErrorAlertView* view();
    explicit ErrorAlertView(QWidget* parent = nullptr);

    void setAlertTitle(const QString& title);
    QString alertTitle() const;
    // Offers saving exactly when a file exists at the URL's path.
    void setFileURL(const QUrl& url);
    const QUrl& fileURL() const { return m_fileURL; }
    void setSupportSave(bool support);
    bool supportSave() const { return m_supportSave; }
    void setHander(std::function<void(int choice)> hander) { m_hander = std::move(hander); }

    // Covers the host's bounds as its topmost child, the panel centred.
    void showInView(QWidget* host);
    void hidden();
    void retryAction();
    void saveAction();

    QWidget* contentCV() const { return m_contentCV; }
    QPushButton* retryBtn() const { return m_retryBtn; }
    QPushButton* saveBtn() const { return m_saveBtn; }
    const QSize& initSize() const { return m_initSize; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutPanel();

    QUrl m_fileURL;
    bool m_supportSave = false;
    std::function<void(int)> m_hander;
    QSize m_initSize;

    QWidget* m_bgView = nullptr;
    QWidget* m_contentCV = nullptr;
    QLabel* m_alertTitleLbl = nullptr;
    QPushButton* m_retryBtn = nullptr;
    QPushButton* m_saveBtn = nullptr;
};
