#pragma once
// The new-user record of the installation and the funnels' progress
// dictionaries, kept in the user defaults under each funnel's class name.

#include <QString>
#include <QVariant>
#include <QVariantMap>

class VUAnalytics {
public:
    virtual ~VUAnalytics() = default;
    static VUAnalytics& defaultAnalytics();

    const QString& key() const { return key_; }
    // The progress dictionary, read from the store on every access; an empty
    // one is stored when none is.
    QVariantMap info() const;
    void setInfo(const QVariantMap& info);
    void setValue(const QVariant& value, const QString& key);
    QVariant valueForKey(const QString& key) const;

    virtual void startEvent();
    virtual bool isValid() const;
    virtual void finishedEvent();
    void cancelEvent();

    static void setEnableRecordAnalytics(bool enable);
    static bool enableRecordAnalytics();
    static void setIsNewUser(bool isNew);
    static bool isNewUser();
    static bool isNewUserForCurrentVersion();
    static void setLatestEvent(const QString& name);
    // Finishes the recorder funnel named by "LatestEvent", if any.
    static void finishedLatestEvent();

protected:
    explicit VUAnalytics(QString key) : key_(std::move(key)) {}
    void storeValue(const QVariant& value, const QString& key);

private:
    QString key_;
};

class VUAnalyticsEdit : public VUAnalytics {
public:
    static VUAnalyticsEdit& defaultAnalytics();
    void startEvent() override;
    bool isValid() const override;
    void finishedRecord(const QString& eventName);
    void finishedEvent() override;
    static bool didFinished();
    static bool didFinishedRecord();

private:
    VUAnalyticsEdit() : VUAnalytics(QStringLiteral("VUAnalyticsEdit")) {}
};

// A recorder funnel: started, played, finished with its own event name.
class VUAnalyticsRecordFunnel : public VUAnalytics {
public:
    void startRecord();
    void startPlay();
    void finishedEvent() override;
    const QString& eventName() const { return eventName_; }

protected:
    VUAnalyticsRecordFunnel(QString key, QString eventName)
        : VUAnalytics(std::move(key)), eventName_(std::move(eventName))
    {
    }

private:
    QString eventName_;
};

class VUAnalyticsAudioRecord : public VUAnalyticsRecordFunnel {
public:
    static VUAnalyticsAudioRecord& defaultAnalytics();

private:
    VUAnalyticsAudioRecord() : VUAnalyticsRecordFunnel(QStringLiteral("VUAnalyticsAudioRecord"), QStringLiteral("RecAud")) {}
};

class VUAnalyticsCameraRecord : public VUAnalyticsRecordFunnel {
public:
    static VUAnalyticsCameraRecord& defaultAnalytics();

private:
    VUAnalyticsCameraRecord()
        : VUAnalyticsRecordFunnel(QStringLiteral("VUAnalyticsCameraRecord"), QStringLiteral("RecCam"))
    {
    }
};

class VUAnalyticsScreenRecord : public VUAnalyticsRecordFunnel {
public:
    static VUAnalyticsScreenRecord& defaultAnalytics();

private:
    VUAnalyticsScreenRecord()
        : VUAnalyticsRecordFunnel(QStringLiteral("VUAnalyticsScreenRecord"), QStringLiteral("RecScr"))
    {
    }
};

class VUAnalyticsiOSRecord : public VUAnalyticsRecordFunnel {
public:
    static VUAnalyticsiOSRecord& defaultAnalytics();

private:
    VUAnalyticsiOSRecord() : VUAnalyticsRecordFunnel(QStringLiteral("VUAnalyticsiOSRecord"), QStringLiteral("ReciOS")) {}
};
