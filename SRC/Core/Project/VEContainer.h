#pragma once
// A clip's position record in the list that last numbered it, with a free
// title and description.

#include "platform/foundation/PlistDictWriter.h"
#include "platform/foundation/PlistView.h"
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <optional>

class VEContainer {
public:
    VEContainer() = default;
    static std::shared_ptr<VEContainer> initWithParameterDictionary(const std::optional<foundation::PlistDictView>& dictionary);
    QVariantMap dictionaryOfParameter() const;
    // The same, put as it is made (written straight into a file).
    void putParameters(foundation::PlistDictWriter& d) const;
    std::shared_ptr<VEContainer> copy() const;

    int64_t index() const { return m_index; }
    void setIndex(int64_t value) { m_index = value; }
    QString title() const { return m_title; }
    void setTitle(const QString& value) { m_title = value; }
    QString describe() const { return m_describe; }
    void setDescribe(const QString& value) { m_describe = value; }

private:
    int64_t m_index = 0;
    QString m_title;
    QString m_describe;
};
