#pragma once

// Publishes the receiver's DNS-SD services through the avahi daemon. The daemon is
// reached over the system bus (DBUS_SYSTEM_BUS_ADDRESS, when set); a daemon that
// starts later is waited for, and a registration that fails is not retried.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

namespace airplay {

class AirServicePublisher
{
public:
    using TxtRecord = QList<QPair<QByteArray, QByteArray>>;

    struct Service {
        QString type;
        QString name;
        quint16 port = 0;
        TxtRecord txt;
    };

    AirServicePublisher();
    ~AirServicePublisher();
    AirServicePublisher(const AirServicePublisher&) = delete;
    AirServicePublisher& operator=(const AirServicePublisher&) = delete;

    // Adds the service to those published; they are (re)registered together whenever
    // the daemon is running.
    void publish(const Service& service);
    // Withdraws every service.
    void stop();
    // True while the daemon holds every service registered.
    bool isEstablished() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace airplay
