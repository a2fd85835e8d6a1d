#pragma once
// The process's one mirroring receiver (`airplay::AKAirplayManager`) as the
// shell drives it, and its senders' connections reported to the shell's
// record of senders (`::AKAirplayManager`). The application installs it at
// start (`AirplayReceiverLink::install`).

#include "shell/AirplayReceiverLink.h"

namespace airplay {

class ShellReceiverLink : public AirplayReceiverLink {
public:
    bool start(double width, double height, const QString& name) override;
    void stop() override;
    bool isRunning() const override;
    bool keepsConnection(QObject* connection) const override;
};

} // namespace airplay
