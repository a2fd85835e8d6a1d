#pragma once
// Facts about the machine, read from the firmware tables the kernel exposes
// (DMI under /sys/class/dmi/id, the device tree's "compatible") and from
// os-release. Every reader answers nothing where the fact cannot be read.

#include <QString>

#include <optional>

namespace foundation {

// A named property of the machine: "model" and "product-name" (the product
// name), "compatible" (the device tree's compatible list, else the product
// name), "manufacturer", "name" (the host name).
std::optional<QString> platformExpertProperty(const QString& name);
std::optional<QString> deviceProductName();
std::optional<QString> deviceModelIdentifier();
// The operating system's version ("VERSION_ID" of os-release).
std::optional<QString> systemVersionString();
// A named system value: "hw.machine", "hw.ncpu", "kern.ostype", "kern.osrelease".
std::optional<QString> sysctlStringValue(const QString& name);
std::optional<QString> machineHardwareName();

} // namespace foundation
