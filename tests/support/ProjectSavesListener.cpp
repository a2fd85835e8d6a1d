// Compiled into the suites of the application: after each test, the project
// rewrites its edits scheduled are written, as the application writes them
// when it quits. A rewrite left running would go on into the next test, and
// after the last one past the application object, whose fonts a text clip's
// rewrite reads.

#include "Core/Project/VEProject.h"

#include <gtest/gtest.h>

namespace {

class ProjectSavesListener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { VEProject::flushAllScheduledSaves(); }
};

[[maybe_unused]] const bool gListening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProjectSavesListener);
    return true;
}();

} // namespace
