#pragma once
// Facts about the machine for the engine's views and for the whole
// application: the model and compatibility names (the firmware's product
// name, the device tree's compatible list) and the system's version. Each
// reader answers empty where the fact cannot be read.

#include <QString>

#include <optional>

// A named property of the machine ("model", "compatible", "name",
// "IOPlatformUUID", "IOPlatformSerialNumber"); none where it is missing.
std::optional<QString> device_registry_property(const QString& key);
// The model identifier; empty when unknown.
QString device_model_name();
// The compatibility names; empty when unknown.
QString device_compatible_name();
// The system's version number ("VERSION_ID" of os-release); empty when unknown.
QString device_system_version();
