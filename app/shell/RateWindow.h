#pragma once
// The rating prompt: at most four times per version (at once, then after 5,
// 10 and 10 more days), never again in a version once the user rated or gave
// feedback. "Rate us" opens the product page, "Feed back" a mail, closing a
// short questionnaire.

#include <QVariantMap>
#include <QWidget>

class QLabel;
class QPushButton;

class RateWindow : public QWidget {
    Q_OBJECT
public:
    static RateWindow* window();
    ~RateWindow() override;

    const QVariantMap& info() const { return info_; }
    void checkAndShow();
    // The show rules at a given time (seconds since 1970).
    void checkAndShowAt(double now);
    void showPop();
    void rateAction();
    void feedbackAction();
    void closeAction();
    void cancelForCurrentVersion();
    void setDidTapForCurrentVersion();
    bool isBigVersion() const;
    void loadData();
    void saveData();
    void showQuestionInvestigation();
    void updateLanguage();

    // (major, minor) of a version text, missing parts 0.
    static std::pair<int, int> majorMinor(const QString& version);
    // Whether the running version is newer than the recorded one, by (major, minor).
    static bool isNewerVersion(const QString& running, const QString& recorded);
    // Questionnaire address for a locale name such as "zh_CN".
    static QString questionnaireFor(const QString& localeName);
    // The creation time of the installed program, seconds since 1970.
    static double bundleCreationTime();

    QPushButton* rateusBtn() const { return rateusBtn_; }
    QPushButton* feedBtn() const { return feedBtn_; }
    QLabel* descTF() const { return descTF_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    RateWindow();
    void record(bool didTap, bool didFeedback, bool countPrompt, double now);
    QVariantMap info_;
    bool hasInfo_ = false;
    QLabel* headIV_ = nullptr;
    QLabel* descTF_ = nullptr;
    QPushButton* rateusBtn_ = nullptr;
    QPushButton* feedBtn_ = nullptr;
};
