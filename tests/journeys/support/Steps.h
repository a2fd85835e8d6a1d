#pragma once
// Steps that many journeys take, each as a user takes it: by pointer and
// keys at the places the probe reports.

#include "Journey.h"

#include <QStringList>

namespace journey::steps {

// The start window's tile for a new project of that ratio ("16:9"), then
// the editor window on it. Closes the welcome window first when it shows.
void createProject(JourneyTest& j, const QString& ratio);
// The editor window (a failed step when none shows).
Widget editorWindow(JourneyTest& j);
// One of the editor's top tabs: "Media", "Resources", "Effects".
Widget topTab(JourneyTest& j, const QString& name);
// One of the kinds in the Effects tab's list: "Transitions", "Filter", "Animation".
Widget effectKind(JourneyTest& j, const QString& name);
// Clicks a first-use guide away: its own button where it has one (OK, Skip,
// Close), else anywhere on it; until it is gone.
void dismissGuide(JourneyTest& j, const Widget& guide);
// Dismisses every guide in sight.
void dismissGuides(JourneyTest& j);

} // namespace journey::steps
