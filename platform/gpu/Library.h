#pragma once
// A shader library: a module of kernels and vertex and fragment functions
// loaded from a file by name ("default.metallib"), and the functions in it.

#include "platform/gpu/GPUTypes.h"

#include <QString>
#include <QStringList>

#include <map>
#include <string>

namespace gpu {

class Function {
public:
    Function(QString name, const TavloShaderFunction& entry, LibraryPtr library)
        : name_(std::move(name)), entry_(entry), library_(std::move(library)) {}
    const QString& name() const { return name_; }
    uint32_t functionType() const { return entry_.kind; }
    const TavloShaderFunction& entry() const { return entry_; }

private:
    QString name_;
    TavloShaderFunction entry_;
    LibraryPtr library_;  // keeps the module loaded while the function is used
};

class Library : public std::enable_shared_from_this<Library> {
public:
    // Loads the module at `path`; none (and `error` set) when the file is
    // missing, is not a shader module or speaks another interface version.
    static LibraryPtr load(const QString& path, DevicePtr device, QString* error);
    ~Library();

    // The function of that name, or none.
    FunctionPtr newFunctionWithName(const QString& name);
    QStringList functionNames() const;
    DevicePtr device() const { return device_; }
    const QString& path() const { return path_; }

private:
    Library() = default;
    void* handle_ = nullptr;
    QString path_;
    DevicePtr device_;
    std::map<std::string, TavloShaderFunction> functions_;
};

} // namespace gpu
