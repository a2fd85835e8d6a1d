#pragma once
// The one installed implementation of a link between areas: a lower area
// declares the link (`class Link : public InstalledLink<Link>`), a higher one
// implements it, and the application installs that at start (app/main.cpp),
// so the lower area calls the higher one without including it.

#include <memory>

template <class Link>
class InstalledLink {
public:
    virtual ~InstalledLink() = default;
    // The installed link; null before one is installed.
    static Link* current() { return slot().get(); }
    static void install(std::unique_ptr<Link> link) { slot() = std::move(link); }

private:
    static std::unique_ptr<Link>& slot()
    {
        static std::unique_ptr<Link> link;
        return link;
    }
};
