/*
 * Follows usage events from the calls that report them to the analytics service: plain events by
 * name, the local log that depends on consent, and funnels that keep their progress in the user
 * defaults and send an event when finished. A recording backend stands in for the service's own,
 * so tests can read what was sent. The service, the funnels and the defaults are shared by the
 * whole process, so progress and flags outlive a single test.
 */
#include "shell/AnalyticsService.h"
#include "shell/BundleInfo.h"
#include "shell/TLTrackEventManager.h"
#include "shell/VUAnalytics.h"

#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {
// Collects sent events for as long as it lives. The backend holds a pointer to this object, so it
// must not be copied or moved while installed; the destructor removes the backend before the list
// is gone.
struct RecordedEvents {
    // The optional keeps an event sent without properties apart from one sent with an empty map.
    QList<std::pair<QString, std::optional<QVariantMap>>> events;
    RecordedEvents()
    {
        AnalyticsService::shared().setBackend(
            [this](const QString& name, const std::optional<QVariantMap>& properties) { events.append({name, properties}); });
    }
    ~RecordedEvents() { AnalyticsService::shared().setBackend({}); }
};

foundation::UserDefaults& store()
{
    return foundation::UserDefaults::standardUserDefaults();
}

// Opens both conditions for recording funnel steps. Finishing the latest event can turn the first
// one off again, so each funnel test calls this for itself.
void startNewUser()
{
    VUAnalytics::setEnableRecordAnalytics(true);
    VUAnalytics::setIsNewUser(true);
}
} // namespace

TEST(UsageEvents, EventsAreSentByNameWithOrWithoutProperties)
{
    RecordedEvents recorded;
    TLTrackEventManager& manager = TLTrackEventManager::manager();
    // An event without a name is dropped, which is why five calls leave four events and index 0 is
    // "Save".
    manager.trackEvent(QString(), QVariantMap{{QStringLiteral("a"), QStringLiteral("b")}});
    manager.trackEvent(QStringLiteral("Save"), std::nullopt);
    manager.trackEvent(QStringLiteral("Export"), QVariantMap());
    manager.trackOnceEvent(QStringLiteral("Project"), QVariantMap{{QStringLiteral("Project"), QStringLiteral("Reopen")}});
    // The identical second call is intended: both are sent, and they end up as equal entries 2 and
    // 3.
    manager.trackOnceEvent(QStringLiteral("Project"), QVariantMap{{QStringLiteral("Project"), QStringLiteral("Reopen")}});
    ASSERT_EQ(recorded.events.size(), 4);
    EXPECT_FALSE(recorded.events[0].second.has_value());
    ASSERT_TRUE(recorded.events[1].second.has_value());
    EXPECT_TRUE(recorded.events[1].second->isEmpty());
    EXPECT_EQ(recorded.events[2], recorded.events[3]);
}

TEST(UsageEvents, NothingIsKeptWithoutConsentAndNothingLeavesTheMachine)
{
    // A log left by an earlier run would make the check for a missing file fail.
    QFile::remove(AnalyticsService::usageLogPath());
    AnalyticsService::setUsageEventsAllowed(false);
    AnalyticsService::shared().trackEvent(QStringLiteral("Resources"), QVariantMap{{QStringLiteral("API"), QStringLiteral("cats")}});
    EXPECT_FALSE(QFile::exists(AnalyticsService::usageLogPath()));
    AnalyticsService::setUsageEventsAllowed(true);
    AnalyticsService::shared().trackEvent(QStringLiteral("Features"), QVariantMap{{QStringLiteral("M_Tools"), QStringLiteral("Split")}});
    QFile log(AnalyticsService::usageLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray line = log.readAll();
    EXPECT_TRUE(line.contains("\"event\":\"Features\""));
    EXPECT_TRUE(line.contains("\"M_Tools\":\"Split\""));
    // The refused event must not have been held back and written once consent was given.
    EXPECT_FALSE(line.contains("cats"));
    AnalyticsService::setUsageEventsAllowed(false);
}

TEST(UsageEvents, NewUserRecordFollowsTheVersion)
{
    // The version is changed on the shared object, so the old one is saved and put back at the
    // end.
    BundleInfo& info = BundleInfo::main();
    const QString saved = info.shortVersion;
    info.shortVersion = QStringLiteral("2.3");
    EXPECT_FALSE(VUAnalytics::isNewUserForCurrentVersion());
    VUAnalytics::setIsNewUser(true);
    EXPECT_TRUE(VUAnalytics::isNewUserForCurrentVersion());
    EXPECT_EQ(store().stringForKey(QStringLiteral("AppVersion")), QStringLiteral("2.3"));
    // The record is tied to 2.3. Moving to 2.4 ends the new-user state without anything being
    // cleared.
    info.shortVersion = QStringLiteral("2.4");
    EXPECT_FALSE(VUAnalytics::isNewUserForCurrentVersion());
    info.shortVersion = saved;
}

TEST(UsageEvents, FunnelsRecordProgressOnlyWhileValid)
{
    RecordedEvents recorded;
    VUAnalyticsAudioRecord& audio = VUAnalyticsAudioRecord::defaultAnalytics();
    // Reading a funnel without progress stores an empty dictionary under its class name.
    EXPECT_TRUE(audio.info().isEmpty());
    EXPECT_TRUE(store().objectForKey(QStringLiteral("VUAnalyticsAudioRecord")).isValid());
    // The user does not count as new yet, so this step must leave no trace in the funnel.
    audio.startRecord();
    EXPECT_FALSE(audio.valueForKey(QStringLiteral("startRecord")).isValid());

    startNewUser();
    VUAnalyticsEdit& edit = VUAnalyticsEdit::defaultAnalytics();
    edit.startEvent();
    audio.startRecord();
    audio.startPlay();
    EXPECT_TRUE(audio.valueForKey(QStringLiteral("startRecord")).toBool());
    // The edit funnel was started first, but the audio one took a step later and so is the latest.
    EXPECT_EQ(store().stringForKey(QStringLiteral("LatestEvent")), QStringLiteral("VUAnalyticsAudioRecord"));
    // The funnel is found through its stored class name. Finishing it sends "RecAud", turns
    // recording off and leaves that name in the running edit funnel, which later sends it as the
    // "type" of "OnEdit".
    VUAnalytics::finishedLatestEvent();
    ASSERT_EQ(recorded.events.size(), 1);
    EXPECT_EQ(recorded.events[0].first, QStringLiteral("RecAud"));
    EXPECT_FALSE(VUAnalytics::enableRecordAnalytics());
    EXPECT_EQ(edit.valueForKey(QStringLiteral("finishedRecord-Key")).toString(), QStringLiteral("RecAud"));
    // The edit funnel can still finish and send although recording was turned off by the audio
    // one.
    edit.finishedEvent();
    ASSERT_EQ(recorded.events.size(), 2);
    EXPECT_EQ(recorded.events[1].first, QStringLiteral("OnEdit"));
    EXPECT_EQ(recorded.events[1].second->value(QStringLiteral("type")).toString(), QStringLiteral("RecAud"));
}

TEST(UsageEvents, FinishingWithoutARecordedStepSendsNothing)
{
    RecordedEvents recorded;
    startNewUser();
    VUAnalyticsEdit& edit = VUAnalyticsEdit::defaultAnalytics();
    edit.startEvent();
    // Starting alone does not count as a step, so there is nothing to send and the funnel stays
    // open.
    edit.finishedEvent();
    EXPECT_TRUE(recorded.events.isEmpty());
    EXPECT_TRUE(edit.isValid()); // still running
    // Naming the edit funnel by hand takes the other way to finish it. As nothing is sent,
    // recording stays enabled, unlike after the audio funnel above.
    VUAnalytics::setLatestEvent(QStringLiteral("VUAnalyticsEdit"));
    VUAnalytics::finishedLatestEvent();
    EXPECT_TRUE(recorded.events.isEmpty());
    EXPECT_TRUE(VUAnalytics::enableRecordAnalytics());
}
