/*
 * Shows banner entries through two labels and turns a click into a URL. Setting a model with at
 * least one valid entry draws at once and starts the timer, whose ticks run the same redraw. The
 * redraw stores the entry it shows in m_clickIndex, and a click reads that index, so the visible
 * picture and the opened link belong together. A language change sets the stored model again,
 * which redraws and restarts the timer. Loading pictures and opening links go through two
 * replaceable functions that the constructor fills in.
 */
#include "projects/ProjectsBannerView.h"

#include "shell/GeneralSettings.h"
#include "uikit/ImageCache.h"
#include "uikit/Localized.h"
#include "uikit/OpenOutside.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextHelpers.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QTimer>

namespace {

// Only a value that really holds a string counts. A number, list or missing key gives an empty
// text, which lets the caller go on to its next key.
QString nonEmptyText(const QVariantMap& dict, const char* key)
{
    const QVariant value = dict.value(QString::fromUtf8(key));
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

ProjectsBannerView::ProjectsBannerView(QWidget* parent) : QWidget(parent)
{
    resize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
    for (QLabel** view : {&m_imageA, &m_imageB}) {
        *view = new QLabel(this);
        (*view)->setGeometry(0, 0, kWidth, kHeight);
        (*view)->setScaledContents(true);
        (*view)->setStyleSheet(QStringLiteral("border-radius: 6px;"));
        (*view)->hide();
    }
    m_open = [this](const QUrl& url) { uikit::openOutside(url, this); };
    m_loadImage = [](const QString& url, QLabel* view) {
        if (!url.startsWith(QLatin1String("https://")))
            return;
        // The picture can arrive after the label is gone; the guarded pointer is null by then and
        // the result is dropped.
        QPointer<QLabel> target(view);
        ImageCache::loadImageWithPath(url, [target](const QImage& image) {
            if (target)
                target->setPixmap(QPixmap::fromImage(image));
        });
    };
    // The callback captures this, so the destructor has to remove the observer, found there by its
    // owner.
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
}

ProjectsBannerView::~ProjectsBannerView()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
    removeTimer();
}

QString ProjectsBannerView::language() const
{
    const QString stored = GeneralSettings::defaults().language();
    return stored.isEmpty() ? QStringLiteral("English") : stored;
}

void ProjectsBannerView::setBannerModel(const ProjectsBannerModel& model)
{
    // updateLanguage passes the stored model itself, so this can be a self-assignment, which
    // leaves the model unchanged.
    m_model = model;
    if (!model.validInfoDicts().isEmpty()) {
        refreshUI();
        addTimer();
    }
}

void ProjectsBannerView::updateLanguage()
{
    if (m_model)
        setBannerModel(*m_model);
}

void ProjectsBannerView::addTimer()
{
    removeTimer();
    m_timer = new QTimer(this);
    m_timer->setInterval(5000);
    connect(m_timer, &QTimer::timeout, this, &ProjectsBannerView::refreshUI);
    m_timer->start();
}

void ProjectsBannerView::removeTimer()
{
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
}

void ProjectsBannerView::refreshUI()
{
    const QVariantList entries = m_model ? m_model->validInfoDicts() : QVariantList();
    const quint64 n = static_cast<quint64>(entries.size());
    quint64 r = 0;
    quint64 p = 0;
    // r is the entry to show and p the one shown before. With 3 entries and m_clickIndex 1, r
    // becomes 0 or 2 and p is 1. With a single entry the loop could never find another index, so
    // both stay 0. An index left from a longer model, such as 4, is brought into range for p by
    // the remainder: 4 % 3 = 1.
    if (n >= 2) {
        do
            r = QRandomGenerator::global()->generate64() % n;
        while (r == m_clickIndex);
        p = m_clickIndex % n;
    }
    // Stored before the return for an empty list, so the index is 0 then and the range check in
    // btnClicked rejects the click.
    m_clickIndex = r;
    m_imageA->hide();
    m_imageB->hide();
    if (n == 0)
        return;
    m_imageA->show();
    m_imageB->show();
    const QString lang = language();
    m_imageA->clear();
    m_imageB->clear();
    m_loadImage(validImageURLFromDict(entries[int(p)].toMap().value(QStringLiteral("imageURL")), lang), m_imageA);
    m_loadImage(validImageURLFromDict(entries[int(r)].toMap().value(QStringLiteral("imageURL")), lang), m_imageB);
    // The previous picture goes one width to the right, outside this view, and the new one fills
    // it.
    m_imageA->move(m_imageA->width(), 0);
    m_imageB->move(0, 0);
}

// Tries the keys of the given language in order, then "English". For "繁體中文", a map with only "ch"
// and "English" gives the English text. A value that is no map has no keys and gives an empty
// text. btnClicked uses this for link objects too.
QString ProjectsBannerView::validImageURLFromDict(const QVariant& value, const QString& language)
{
    const QVariantMap dict = value.toMap();
    QString found;
    if (language == QStringLiteral("简体中文")) {
        found = nonEmptyText(dict, "简中");
        if (found.isEmpty())
            found = nonEmptyText(dict, "ch");
    } else if (language == QStringLiteral("繁體中文")) {
        found = nonEmptyText(dict, "繁中");
        if (found.isEmpty())
            found = nonEmptyText(dict, "ch-T");
    }
    if (found.isEmpty())
        found = nonEmptyText(dict, "English");
    return found;
}

QString ProjectsBannerView::validEmailSubject()
{
    // The machine's model as the firmware names it.
    QString model;
    QFile product(QStringLiteral("/sys/class/dmi/id/product_name"));
    if (product.open(QIODevice::ReadOnly))
        model = QString::fromUtf8(product.read(256)).trimmed();
    model.remove(QChar(0));
    // One call with several arguments replaces the marks in a single pass, so a percent sign in
    // the model name is not taken for another mark. Name App, version 2.1, model X1 and system S
    // give "App - 2.1(2.1);General Questions;X1 - S".
    return QStringLiteral("%1%2 - %3(%4);General Questions;%5 - %6")
        .arg(QCoreApplication::applicationName(), QString(), QCoreApplication::applicationVersion(),
             QCoreApplication::applicationVersion(), model, QSysInfo::prettyProductName());
}

std::optional<QUrl> ProjectsBannerView::urlForLink(const QString& link,
                                                   const std::function<QString(const QString&)>& localize,
                                                   const QString& subject)
{
    if (!link.startsWith(QLatin1String("mailto:"))) {
        const QUrl url(link, QUrl::StrictMode);
        if (url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty())
            return url;
        return std::nullopt;
    }
    const QString subjectMark = QStringLiteral("?subject=");
    const QString bodyMark = QStringLiteral("&body=");
    // For "mailto:x?subject=Hi[n]Help&body=Text" the head is "mailto:x", the subject "Hi[n]Help"
    // and the body "Text". Each part between "[n]" marks is localized by itself, then encoded and
    // followed by an encoded line feed.
    const qsizetype first = link.indexOf(subjectMark);
    const QString head = first < 0 ? link : link.left(first);
    const qsizetype last = link.lastIndexOf(subjectMark);
    QString subjectText = last < 0 ? link : link.mid(last + subjectMark.size());
    const qsizetype bodyAt = subjectText.indexOf(bodyMark);
    if (bodyAt >= 0)
        subjectText = subjectText.left(bodyAt);
    const qsizetype lastBody = link.lastIndexOf(bodyMark);
    const QString bodyText = lastBody < 0 ? QString() : link.mid(lastBody + bodyMark.size());

    using foundation::URLEncode;
    const QString lineFeed = URLEncode(QStringLiteral("\n"));
    QString mail = head + subjectMark;
    for (const QString& line : subjectText.split(QStringLiteral("[n]")))
        mail += URLEncode(localize(line)) + lineFeed;
    mail += URLEncode(QStringLiteral(" ")) + URLEncode(subject) + bodyMark;
    if (!bodyText.isEmpty())
        for (const QString& line : bodyText.split(QStringLiteral("[n]")))
            mail += URLEncode(localize(line)) + lineFeed;
    return QUrl(mail, QUrl::TolerantMode);
}

void ProjectsBannerView::btnClicked()
{
    const QVariantList entries = m_model ? m_model->validInfoDicts() : QVariantList();
    // Covers a missing model and an index left over from a longer list.
    if (m_clickIndex >= static_cast<quint64>(entries.size()))
        return;
    const QVariant link = entries[int(m_clickIndex)].toMap().value(QStringLiteral("linkURL"));
    // A link is either one text or a map with a text per language.
    const QString text = link.typeId() == QMetaType::QVariantMap ? validImageURLFromDict(link, language())
                                                                  : link.toString();
    const auto url = urlForLink(
        text, [](const QString& key) { return GeneralSettings::defaults().localizedString(key); }, validEmailSubject());
    if (url && m_open)
        m_open(*url);
}

void ProjectsBannerView::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // Releasing the button outside the view cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        btnClicked();
}
