/*
 * Opens a shader module with dlopen, checks its interface version and copies its function table
 * into a map by name. Function objects are later made from that map, each sharing ownership of its
 * library.
 */
#include "platform/gpu/Library.h"

#include <QFileInfo>

#include <dlfcn.h>

namespace gpu {

LibraryPtr Library::load(const QString& path, DevicePtr device, QString* error)
{
    auto fail = [&](const QString& text) -> LibraryPtr {
        if (error)
            *error = text;
        return nullptr;
    };
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return fail(QStringLiteral("no shader library at \"%1\"").arg(path));
    // The module stays mapped for the rest of the process: pipelines hold
    // plain pointers into it.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW makes a module with unresolved functions fail here rather than at a shader's first
    // call.
    if (!handle)
        return fail(QString::fromLocal8Bit(dlerror()));
    auto proc = reinterpret_cast<TavloShaderModuleProc>(dlsym(handle, TAVLO_SHADER_MODULE_SYMBOL));
    const TavloShaderModule* module = proc ? proc() : nullptr;
    // Checked before the table is read, since its layout depends on the version.
    if (!module || module->abiVersion != TAVLO_SHADER_ABI_VERSION)
        return fail(QStringLiteral("\"%1\" is not a shader library of this version").arg(path));
    // The constructor is private, so make_shared can't reach it.
    LibraryPtr library(new Library());
    library->handle_ = handle;
    library->path_ = path;
    library->device_ = std::move(device);
    for (uint32_t i = 0; i < module->functionCount; ++i) {
        const TavloShaderFunction& f = module->functions[i];
        // Of two entries with one name, emplace keeps the first.
        if (f.name && f.entry)
            library->functions_.emplace(f.name, f);
    }
    return library;
}

Library::~Library() = default;

FunctionPtr Library::newFunctionWithName(const QString& name)
{
    auto it = functions_.find(name.toStdString());
    if (it == functions_.end())
        return nullptr;
    return std::make_shared<Function>(name, it->second, shared_from_this());
}

QStringList Library::functionNames() const
{
    QStringList names;
    // The map yields names in sorted order, not the module's.
    for (const auto& [name, f] : functions_)
        names << QString::fromStdString(name);
    return names;
}

} // namespace gpu
