#pragma once
// The process's mirroring receiver as the shell's record of senders
// (`AKAirplayManager`) drives it. The receiver's area installs it at start
// (`AirplayReceiverLink::install`) and reports its senders to the record;
// until then the receiver never starts.

#include "shell/InstalledLink.h"

#include <QString>

class QObject;

class AirplayReceiverLink : public InstalledLink<AirplayReceiverLink> {
public:
    // Starts the receiver, published under the name; false when it cannot listen.
    virtual bool start(double width, double height, const QString& name) = 0;
    // Stops it, if it was ever made: no listener and no sender's connection is left.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // Whether the receiver still keeps the sender's connection.
    virtual bool keepsConnection(QObject* connection) const = 0;
};
