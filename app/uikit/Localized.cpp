#include "uikit/Localized.h"

namespace uikit {

namespace {
LocalizedStringProvider& provider()
{
    static LocalizedStringProvider current;
    return current;
}
} // namespace

QString localizedString(const QString& key, const QString& desc)
{
    const LocalizedStringProvider& lookup = provider();
    return lookup ? lookup(key, desc) : key;
}

void setLocalizedStringProvider(LocalizedStringProvider lookup)
{
    provider() = std::move(lookup);
}

} // namespace uikit
