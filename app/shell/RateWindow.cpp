/*
 * Keeps a small record of version, time, answers and prompt counts in UserDefaults and decides
 * from it when the window appears. The constructor reads the record with loadData; from then on
 * info_ is the working copy, and saveData writes it back whole. checkAndShowAt starts or resets
 * the record and applies the waiting times, while record stores each prompt or answer. The button
 * handlers open their target, store the answer and hide the window.
 */
#include "shell/RateWindow.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/AppActions.h"
#include "shell/BundleInfo.h"
#include "shell/GeneralSettings.h"
#include "uikit/Localized.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kInfoKey = QStringLiteral("kAppStoreRateInfoKey");
const QString kVersionKey = QStringLiteral("kAppStoreRateVersionKey");
const QString kTimeKey = QStringLiteral("kAppStoreRatePopTimeIntervalKey");
const QString kDidTapKey = QStringLiteral("kAppStoreRatePopDidTapKey");
const QString kDidFeedbackKey = QStringLiteral("kAppStoreRatePopDidFeedbackKey");
const QString kVersionCountKey = QStringLiteral("kAppStoreRatePopVersionCountKey");
const QString kCountKey = QStringLiteral("kAppStoreRatePopCountKey");

QString runningVersion()
{
    return BundleInfo::main().versionForRecords();
}

double nowSeconds()
{
    return QDateTime::currentMSecsSinceEpoch() / 1000.0;
}

QString lt(const QString& key)
{
    return GeneralSettings::defaults().localizedString(key);
}
} // namespace

RateWindow* RateWindow::window()
{
    static RateWindow* shared = new RateWindow;
    return shared;
}

RateWindow::RateWindow() : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setStyleSheet(QStringLiteral("background: #1F1F1F; color: white;"));
    resize(420, 220);
    auto* layout = new QVBoxLayout(this);
    headIV_ = new QLabel(this);
    headIV_->setPixmap(QCoreApplication::instance() ? QPixmap() : QPixmap());
    descTF_ = new QLabel(this);
    descTF_->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    rateusBtn_ = new QPushButton(this);
    feedBtn_ = new QPushButton(this);
    buttons->addWidget(feedBtn_);
    buttons->addWidget(rateusBtn_);
    layout->addWidget(headIV_);
    layout->addWidget(descTF_, 1);
    layout->addLayout(buttons);
    connect(rateusBtn_, &QPushButton::clicked, this, [this] { rateAction(); });
    connect(feedBtn_, &QPushButton::clicked, this, [this] { feedbackAction(); });
    loadData();
    updateLanguage();
    // The block captures a raw this, so it is registered with this as owner and the destructor
    // removes it by that owner.
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
}

RateWindow::~RateWindow()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void RateWindow::updateLanguage()
{
    QFont font = rateusBtn_->font();
    font.setPointSize(13);
    font.setWeight(QFont::Medium);
    rateusBtn_->setFont(font);
    feedBtn_->setFont(font);
    rateusBtn_->setText(lt(QStringLiteral("Rate us")));
    feedBtn_->setText(lt(QStringLiteral("Feed back")));
    rateusBtn_->setStyleSheet(QStringLiteral("background: #C04CF8; border-radius: 4px; color: rgba(255,255,255,0.87);"));
    feedBtn_->setStyleSheet(
        QStringLiteral("background: rgba(255,255,255,0.16); border-radius: 4px; color: rgba(255,255,255,0.87);"));
    descTF_->setText(lt(QStringLiteral("We would appreciate your input! Please take one minute to give us a great review "
                                       "on the App Store to help other people make a right decision.")));
}

void RateWindow::loadData()
{
    const QVariant stored = foundation::UserDefaults::standardUserDefaults().objectForKey(kInfoKey);
    // Only a stored map counts as a record; with anything else hasInfo_ stays false and
    // checkAndShowAt starts a fresh one.
    hasInfo_ = stored.typeId() == QMetaType::QVariantMap;
    info_ = hasInfo_ ? stored.toMap() : QVariantMap();
}

void RateWindow::saveData()
{
    if (!hasInfo_)
        return;
    auto& store = foundation::UserDefaults::standardUserDefaults();
    store.setObject(info_, kInfoKey);
    store.synchronize();
}

double RateWindow::bundleCreationTime()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // Some file systems keep no birth time; the modification time then stands in, and 0 is
    // returned when neither is valid.
    QDateTime created = program.birthTime();
    if (!created.isValid())
        created = program.lastModified();
    return created.isValid() ? created.toMSecsSinceEpoch() / 1000.0 : 0;
}

// Compares as numbers, not text: 2.10 gives (2, 10) and ranks above 2.9. Parts after the second
// are dropped, and a part that is no number counts as 0.
std::pair<int, int> RateWindow::majorMinor(const QString& version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    return {parts.value(0).toInt(), parts.value(1).toInt()};
}

bool RateWindow::isNewerVersion(const QString& running, const QString& recorded)
{
    // Compared as (major, minor) pairs: 2.5 is not newer than 3.1.
    return majorMinor(running) > majorMinor(recorded);
}

// A step from 2.5.0 to 2.5.1 is not big, as both give (2, 5), so the answers and the prompt count
// carry over.
bool RateWindow::isBigVersion() const
{
    return isNewerVersion(runningVersion(), info_.value(kVersionKey).toString());
}

void RateWindow::checkAndShow()
{
    checkAndShowAt(nowSeconds());
}

void RateWindow::checkAndShowAt(double now)
{
    const double created = bundleCreationTime();
    if (!hasInfo_) {
        info_ = QVariantMap{{kVersionKey, runningVersion()}, {kTimeKey, created}, {kDidTapKey, false},
                            {kDidFeedbackKey, false}, {kVersionCountKey, 0}, {kCountKey, 0}};
        hasInfo_ = true;
        saveData();
    }
    // A stored map may lack its version, which restarts the cycle too. The last time and the total
    // in kCountKey are kept; the old time does no harm, because a version count of 0 is due
    // without any wait.
    if (info_.value(kVersionKey).toString().isEmpty() || isBigVersion()) {
        info_.insert(kVersionKey, runningVersion());
        if (!info_.contains(kTimeKey))
            info_.insert(kTimeKey, created);
        info_.insert(kDidTapKey, false);
        info_.insert(kDidFeedbackKey, false);
        info_.insert(kVersionCountKey, 0);
        saveData();
    }
    const double last = info_.value(kTimeKey).toDouble();
    const bool answered = info_.value(kDidTapKey).toBool() || info_.value(kDidFeedbackKey).toBool();
    const qint64 shown = info_.value(kVersionCountKey).toLongLong();
    if (answered || shown < 0 || shown > 3)
        return;
    const double waited = now - last;
    // After one prompt, 431999 seconds are too few and 432000 (5 days) are enough; counts 2 and 3
    // need 864000 (10 days). A clock set back makes waited negative, which only delays the next
    // prompt.
    const bool due = shown == 0 || (shown == 1 && waited >= 432000) || (shown >= 2 && waited >= 864000);
    if (due)
        record(false, false, true, now);
}

// Overwrites both answer flags, so a new prompt clears an earlier answer, and restarts the waiting
// time. Only countPrompt raises the two counts and brings up the window; storing an answer must
// not show it again.
void RateWindow::record(bool didTap, bool didFeedback, bool countPrompt, double now)
{
    info_.insert(kVersionKey, runningVersion());
    info_.insert(kTimeKey, now);
    info_.insert(kDidTapKey, didTap);
    info_.insert(kDidFeedbackKey, didFeedback);
    if (countPrompt) {
        info_.insert(kVersionCountKey, info_.value(kVersionCountKey).toLongLong() + 1);
        info_.insert(kCountKey, info_.value(kCountKey).toLongLong() + 1);
        show();
        raise();
    }
    // Set before saveData, which writes nothing without it; showPop can get here before any check
    // has made a record.
    hasInfo_ = true;
    saveData();
}

void RateWindow::showPop()
{
    record(false, false, true, nowSeconds());
}

void RateWindow::setDidTapForCurrentVersion()
{
    record(true, false, false, nowSeconds());
}

void RateWindow::cancelForCurrentVersion()
{
    record(false, true, false, nowSeconds());
}

void RateWindow::rateAction()
{
    AppActions::rateActionn();
    setDidTapForCurrentVersion();
    hide();
}

void RateWindow::feedbackAction()
{
    AppActions::mailTo(BundleInfo::main().supportAddress, AppActions::feedbackSubject(QStringLiteral("Give a suggestion")));
    cancelForCurrentVersion();
    hide();
}

// Goes by the territory, not the language: "zh_TW" and "en_HK" both get surveyChinese, while a
// plain "zh" gets surveyOther.
QString RateWindow::questionnaireFor(const QString& localeName)
{
    const bool chinese = localeName.contains(QLatin1String("_CN")) || localeName.contains(QLatin1String("_HK")) ||
                         localeName.contains(QLatin1String("_TW"));
    return chinese ? BundleInfo::main().surveyChinese : BundleInfo::main().surveyOther;
}

void RateWindow::showQuestionInvestigation()
{
    AppActions::openURL(QUrl(questionnaireFor(QLocale().name())));
}

void RateWindow::closeAction()
{
    showQuestionInvestigation();
    hide();
}

// Ignoring the event stops Qt from closing the window itself; closeAction hides it instead. No
// answer is recorded, so a later check may prompt again.
void RateWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    closeAction();
}
