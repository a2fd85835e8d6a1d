#pragma once
// The sheet that asks, when the first video clip enters a project, whether
// the project keeps its canvas and frame rate or takes the clip's. It shows
// the two descriptions it is given and reports the button as a number.
#include <QSizeF>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

class ImportMediaAlertWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kKeep = 1000;
    static constexpr int kMatch = 1001;

    // True unless the user default "needShowImportWindow" says false.
    static bool needShowImportWindow();
    static ImportMediaAlertWindow* alertWindow(QWidget* parent = nullptr);

    // "%.0f x %.0f %.2ffps", the description of a canvas and a rate.
    static QString descriptionOf(const QSizeF& size, double fps);
    // The standard rate a project takes for a clip's rate.
    static double projectRateForClipRate(double rate);

    explicit ImportMediaAlertWindow(QWidget* parent = nullptr);
    ~ImportMediaAlertWindow() override;

    void setKeepSettingStr(const QString& text);
    void setMatchVideoStr(const QString& text);
    void setClickHandle(std::function<void(int)> handle) { m_click = std::move(handle); }
    void setHeightHandle(std::function<void(double)> handle) { m_height = std::move(handle); }
    void keepBtnClicked();
    void matchBtnClicked();
    void updateLanguage();

    QLabel* keepInfoLbl() const { return m_keepInfoLbl; }
    QLabel* matchInfoLbl() const { return m_matchInfoLbl; }

private:
    std::function<void(int)> m_click;
    std::function<void(double)> m_height;
    QLabel* m_titleLbl;
    QLabel* m_messageLbl;
    QLabel* m_keepSettingLbl;
    QLabel* m_keepInfoLbl;
    QLabel* m_matchMediaLbl;
    QLabel* m_matchInfoLbl;
    QPushButton* m_keepBtn;
    QPushButton* m_matchBtn;
};
