#pragma once
// Reading values of the model's property lists. Numbers are taken by value,
// so a numeric text reads like a number; a value of the wrong kind reads as
// 0, NO or none, never as a failure, so a damaged file cannot stop a reader.
// Out-of-range numbers are clamped rather than converted with undefined results.

#include "platform/foundation/PlistView.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <optional>

namespace veplist {

// The value as a double: numbers and numeric texts; anything else, NaN and
// infinities included, is 0.
double doubleValue(const QVariant& value);
// Through a single-precision value, as the stored projects were always read.
float floatValue(const QVariant& value);
// Integers truncate toward zero and clamp to the type's range.
int32_t intValue(const QVariant& value);
int64_t int64Value(const QVariant& value);
// Booleans, numbers (non-zero) and texts the way Foundation reads them:
// "YES", "true" or a leading non-zero digit are true.
bool boolValue(const QVariant& value);
// Only texts are texts; anything else is none.
QString stringValue(const QVariant& value);
// A dictionary, or none when the value is not one.
std::optional<QVariantMap> mapValue(const QVariant& value);
// A list (empty when the value is not one).
QVariantList listValue(const QVariant& value);

// The same readings of one key of a record's dictionary.
inline QVariant valueAt(const QVariantMap& d, const char* key) { return d.value(QLatin1String(key)); }
inline bool boolAt(const QVariantMap& d, const char* key) { return boolValue(valueAt(d, key)); }
inline float floatAt(const QVariantMap& d, const char* key) { return floatValue(valueAt(d, key)); }
inline int32_t intAt(const QVariantMap& d, const char* key) { return intValue(valueAt(d, key)); }
inline int64_t int64At(const QVariantMap& d, const char* key) { return int64Value(valueAt(d, key)); }
// And of a dictionary read in place.
inline QVariant valueAt(const foundation::PlistDictView& d, const char* key) { return d.value(QLatin1String(key)); }
// Numbers read in place are read without a value made of each.
bool boolAt(const foundation::PlistDictView& d, const char* key);
float floatAt(const foundation::PlistDictView& d, const char* key);
int32_t intAt(const foundation::PlistDictView& d, const char* key);
int64_t int64At(const foundation::PlistDictView& d, const char* key);

} // namespace veplist
