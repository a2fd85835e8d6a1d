// The media libraries (FFmpeg, HEIF pictures, sound files, the sound servers,
// the receiver's publishing and crypto, and the two hundred shared libraries
// they load in turn) are each opened by the editor's first call into it, not
// before main: their loading and relocation took most of the time from exec
// to the first window. cmake/TavloLazyLibraries.cmake writes an entry point
// for every function they export; each jumps through its slot, which leads
// here until the function has been looked up.

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct Slot {
    void* target; // where the entry point jumps
    const char* name;
    uintptr_t library; // its place in tavlo_lazy_libraries
};

} // namespace

extern "C" {
extern const char tavlo_lazy_libraries[]; // sonames, each ended by a 0, the list by another
[[gnu::visibility("hidden")]] void* tavlo_lazy_resolve(Slot* slot);
}

namespace {

[[noreturn]] void fail(const char* soname, const char* name)
{
    std::fprintf(stderr, "tavlo-editor: %s%s%s: %s\n", soname, name ? " " : "", name ? name : "", dlerror());
    std::abort();
}

class LazyLibraries {
public:
    LazyLibraries()
    {
        for (const char* soname = tavlo_lazy_libraries; *soname; soname += std::strlen(soname) + 1)
            m_sonames.push_back(soname);
        m_handles.resize(m_sonames.size());
        m_opened = std::make_unique<std::once_flag[]>(m_sonames.size());
    }

    void* handle(uintptr_t library)
    {
        std::call_once(m_opened[library], [&] {
            // Global, as when it was loaded with the program: what it opens in turn finds it.
            m_handles[library] = dlopen(m_sonames[library], RTLD_LAZY | RTLD_GLOBAL);
            if (!m_handles[library])
                fail(m_sonames[library], nullptr);
        });
        return m_handles[library];
    }

    const char* soname(uintptr_t library) const { return m_sonames[library]; }

private:
    std::vector<const char*> m_sonames;
    std::vector<void*> m_handles;
    std::unique_ptr<std::once_flag[]> m_opened;
};

} // namespace

void* tavlo_lazy_resolve(Slot* slot)
{
    // Kept to the end of the process: a thread may make its first call as the program exits.
    static LazyLibraries& libraries = *new LazyLibraries;
    void* target = dlsym(libraries.handle(slot->library), slot->name);
    if (!target)
        fail(libraries.soname(slot->library), slot->name);
    __atomic_store_n(&slot->target, target, __ATOMIC_RELEASE);
    return target;
}
