/*
 * Registers a list of DNS-SD services with the avahi daemon from a thread of avahi's own. publish
 * adds to the list and registerServices sends the whole list as one entry group, at once if the
 * daemon is running, otherwise when clientChanged reports that it is. groupChanged then records
 * whether the daemon accepted the group. The list, the client and the group may be touched only on
 * the poll's thread or under its lock.
 */
#include "airplay/AirServicePublisher.h"

#include "platform/foundation/Log.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/error.h>
#include <avahi-common/strlst.h>
#include <avahi-common/thread-watch.h>

#include <atomic>

namespace airplay {

namespace {

const char* const kPublisherLog = "airplay";

} // namespace

// Everything avahi calls back runs on the threaded poll's own thread; the
// public calls take the poll's lock around the client and the group.
struct AirServicePublisher::Private {
    AvahiThreadedPoll* poll = nullptr;
    AvahiClient* client = nullptr;
    AvahiEntryGroup* group = nullptr;
    // Outlives a registration, so that the list can be registered again when the daemon comes back
    // to its running state.
    QList<Service> services;
    // Atomic because isEstablished reads it without the poll's lock.
    std::atomic<bool> established{false};

    static void clientChanged(AvahiClient* client, AvahiClientState state, void* opaque)
    {
        auto* self = static_cast<Private*>(opaque);
        // avahi_client_new can call this before it returns, when the constructor has not stored
        // the client yet and registerServices already needs it.
        self->client = client;
        switch (state) {
        case AVAHI_CLIENT_S_RUNNING:
            self->registerServices();
            break;
        case AVAHI_CLIENT_FAILURE:
            foundation::log(kPublisherLog, QStringLiteral("service publishing stopped: %1")
                                      .arg(QString::fromUtf8(avahi_strerror(avahi_client_errno(client)))));
            self->established = false;
            break;
        // The host name is not settled in these states. The entries are withdrawn but the list
        // stays, and the next running state registers them under the name then in force.
        case AVAHI_CLIENT_S_COLLISION:
        case AVAHI_CLIENT_S_REGISTERING:
            self->established = false;
            if (self->group)
                avahi_entry_group_reset(self->group);
            break;
        case AVAHI_CLIENT_CONNECTING:
            break;
        }
    }

    static void groupChanged(AvahiEntryGroup* group, AvahiEntryGroupState state, void* opaque)
    {
        Q_UNUSED(group);
        auto* self = static_cast<Private*>(opaque);
        self->established = state == AVAHI_ENTRY_GROUP_ESTABLISHED;
        if (state == AVAHI_ENTRY_GROUP_COLLISION || state == AVAHI_ENTRY_GROUP_FAILURE)
            foundation::log(kPublisherLog, QStringLiteral("a receiver service could not be published"));
    }

    // Runs on the poll's thread or with its lock held. Returns without effect while the daemon is
    // not running; clientChanged calls it again later.
    void registerServices()
    {
        if (!client || avahi_client_get_state(client) != AVAHI_CLIENT_S_RUNNING)
            return;
        if (!group)
            group = avahi_entry_group_new(client, &Private::groupChanged, this);
        if (!group)
            return;
        // Emptying the group first lets the full list be added anew: after A, publishing B drops A
        // and then commits A and B together.
        avahi_entry_group_reset(group);
        established = false;
        if (services.isEmpty())
            return;
        for (const Service& service : std::as_const(services)) {
            AvahiStringList* txt = nullptr;
            for (const auto& [key, value] : service.txt)
                txt = avahi_string_list_add_pair_arbitrary(txt, key.constData(),
                    reinterpret_cast<const uint8_t*>(value.constData()), size_t(value.size()));
            // The null domain and host leave both to the daemon's defaults, and the unspecified
            // interface and protocol publish on all of them.
            const int result = avahi_entry_group_add_service_strlst(group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                AvahiPublishFlags(0), service.name.toUtf8().constData(), service.type.toUtf8().constData(), nullptr,
                nullptr, service.port, txt);
            avahi_string_list_free(txt);
            if (result < 0)
                foundation::log(kPublisherLog, QStringLiteral("the service %1 could not be added: %2")
                                          .arg(service.type, QString::fromUtf8(avahi_strerror(result))));
        }
        // The entries become visible only with the commit, whose outcome arrives later in
        // groupChanged.
        avahi_entry_group_commit(group);
    }
};

AirServicePublisher::AirServicePublisher() : d(std::make_unique<Private>())
{
    d->poll = avahi_threaded_poll_new();
    if (!d->poll)
        return;
    int error = 0;
    // Without the daemon the client waits for it rather than failing.
    d->client = avahi_client_new(avahi_threaded_poll_get(d->poll), AVAHI_CLIENT_NO_FAIL, &Private::clientChanged,
        d.get(), &error);
    if (!d->client) {
        foundation::log(kPublisherLog, QStringLiteral("service publishing is not available: %1")
                                  .arg(QString::fromUtf8(avahi_strerror(error))));
        return;
    }
    // Started last: from here on callbacks run on the other thread, so Private must be complete.
    avahi_threaded_poll_start(d->poll);
}

AirServicePublisher::~AirServicePublisher()
{
    if (!d->poll)
        return;
    // Called without the lock, as the thread needs it to finish. Once it has stopped, no callback
    // can reach the client or Private while they go; freeing the client frees its group too.
    avahi_threaded_poll_stop(d->poll);
    if (d->client)
        avahi_client_free(d->client);
    avahi_threaded_poll_free(d->poll);
}

void AirServicePublisher::publish(const Service& service)
{
    if (!d->poll)
        return;
    avahi_threaded_poll_lock(d->poll);
    d->services.append(service);
    d->registerServices();
    avahi_threaded_poll_unlock(d->poll);
}

void AirServicePublisher::stop()
{
    if (!d->poll)
        return;
    avahi_threaded_poll_lock(d->poll);
    d->services.clear();
    // The group itself is kept, empty, for a later publish.
    if (d->group)
        avahi_entry_group_reset(d->group);
    d->established = false;
    avahi_threaded_poll_unlock(d->poll);
}

bool AirServicePublisher::isEstablished() const
{
    return d->established;
}

} // namespace airplay
