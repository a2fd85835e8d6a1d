#include "shell/ShellServices.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "shell/BundleInfo.h"
#include "shell/RequestServerNet.h"
#include "shell/UserConnectWindow.h"

#include <QUrl>

TavloServerManager& TavloServerManager::manager()
{
    static TavloServerManager shared;
    return shared;
}

QString TavloServerManager::baseAddress() const
{
    return baseAddress_.isEmpty() ? BundleInfo::main().contentServerBase : baseAddress_;
}

void TavloServerManager::connectToUserWithEmail(const QString& email, Completion completion)
{
    const QUrl base(baseAddress());
    if (base.scheme() != QLatin1String("https")) {
        // The address is personal data: it travels only over an encrypted connection.
        foundation::log("content", QStringLiteral("the content server is not an https address; nothing is sent"),
                        foundation::LogLevel::Error);
        if (completion)
            completion(QVariant(), RequestError{-1, QStringLiteral("the content server must be an https address")});
        return;
    }
    const QVariantMap fields{{QStringLiteral("member[email]"), email},
                             {QStringLiteral("member[app_code]"), BundleInfo::main().identifier},
                             {QStringLiteral("member[subscribed]"), QStringLiteral("1")}};
    RequestServerNet::requestServer().startAppendRequestWithURL(
        baseAddress() + QStringLiteral("/api/member/subscribe"), QStringLiteral("POST"), fields,
        [](FormDataBuilder&) {}, RequestServerNet::SerializerBlock(),
        [completion](const RequestTask&, const QVariant& response, const std::optional<RequestError>& error) {
            if (completion)
                completion(response, error);
        });
}

AKAirplayManager& AKAirplayManager::manager()
{
    static AKAirplayManager shared;
    return shared;
}
