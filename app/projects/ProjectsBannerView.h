#pragma once
// The start window's banner: one entry's picture at a time in the interface
// language, another entry every 5 seconds, a click opens its link. Only
// https pages and mailto feedback mails are opened.
#include "projects/ProjectsBannerModel.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QTimer;

class ProjectsBannerView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 150;
    static constexpr int kHeight = 340;

    explicit ProjectsBannerView(QWidget* parent = nullptr);
    ~ProjectsBannerView() override;

    void setBannerModel(const ProjectsBannerModel& model);
    const std::optional<ProjectsBannerModel>& bannerModel() const { return m_model; }
    quint64 clickIndex() const { return m_clickIndex; }
    QTimer* timer() const { return m_timer; }

    void updateLanguage();
    void refreshUI();
    void btnClicked();

    // The text of a language object for the interface language.
    static QString validImageURLFromDict(const QVariant& dict, const QString& language);
    // The application part of a feedback mail's subject.
    static QString validEmailSubject();
    // What a click on the link opens: https pages as they are, mailto links
    // with their subject and body lines localized and percent-encoded;
    // nothing for any other link.
    static std::optional<QUrl> urlForLink(const QString& link, const std::function<QString(const QString&)>& localize,
                                          const QString& subject);

    // What opens a link (the desktop's handler unless replaced) and loads a picture.
    void setOpenHandler(std::function<void(const QUrl&)> handler) { m_open = std::move(handler); }
    void setImageLoader(std::function<void(const QString&, QLabel*)> loader) { m_loadImage = std::move(loader); }
    QLabel* imageViewA() const { return m_imageA; }
    QLabel* imageViewB() const { return m_imageB; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void addTimer();
    void removeTimer();
    QString language() const;

    std::optional<ProjectsBannerModel> m_model;
    quint64 m_clickIndex = 0;
    QTimer* m_timer = nullptr;
    QLabel* m_imageA = nullptr;
    QLabel* m_imageB = nullptr;
    std::function<void(const QUrl&)> m_open;
    std::function<void(const QString&, QLabel*)> m_loadImage;
};
