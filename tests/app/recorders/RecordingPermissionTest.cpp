// The recording permission probes: requests during a probe share its answer,
// a refusal is asked again next time and a grant is kept; the camera is
// accessible through a V4L2 node; the microphone through a running server.

#include "recorders/screen/PrivacyAuthorizer.h"
#include "recorders/screen/ScreenRecordAccessable.h"

#include "support/PulseTestServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <atomic>

namespace {

class ScreenProbe : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScreenRecordAccessable::reset();
        ScreenRecordAccessable::setProbe([this] {
            ++probes;
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            release = false;
            return grant.load();
        });
    }
    void TearDown() override
    {
        ScreenRecordAccessable::setProbe({});
        ScreenRecordAccessable::reset();
    }
    std::atomic<int> probes{0};
    std::atomic<bool> release{false}, grant{false};
};

TEST_F(ScreenProbe, RequestsDuringAProbeShareItsAnswerARefusalIsAskedAgainAGrantIsKept)
{
    std::vector<int> answers; // 1 true, 0 false, in order
    auto ask = [&] { ScreenRecordAccessable::checkAccessableForScreenRecordWithComplention([&](bool ok) {
        answers.push_back(ok); }); };
    ask();
    ask(); // while the first probe runs
    testsupport::pumpMainFor(0.05);
    EXPECT_TRUE(answers.empty());
    release = true;
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return answers.size() == 2; }, 5));
    EXPECT_EQ(answers, (std::vector<int>{0, 0}));
    EXPECT_EQ(probes, 1);

    // Access granted since: the next request probes again and sees it.
    grant = true;
    ask();
    release = true;
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return answers.size() == 3; }, 5));
    EXPECT_EQ(answers.back(), 1);
    EXPECT_EQ(probes, 2);
    // Kept: answered within the call, without a probe.
    ask();
    EXPECT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers.back(), 1);
    EXPECT_EQ(probes, 2);
}

TEST(PrivacyAuthorizerTest, TheCameraThroughAVideoNodeTheMicrophoneThroughTheServer)
{
    const QDir folder(testsupport::makeTempFolder(QStringLiteral("dev")));
    auto touch = [&](const char* name) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    touch("videox");
    touch("radio0");
    EXPECT_FALSE(PrivacyAuthorizer::cameraNodesAccessible(folder.path()));
    touch("video3");
    EXPECT_TRUE(PrivacyAuthorizer::cameraNodesAccessible(folder.path()));

    testsupport::PulseTestServer server;
    ASSERT_TRUE(server.ready()) << server.reason();
    int answer = -1;
    PrivacyAuthorizer::authorMicphone([&](bool ok) { answer = ok; });
    EXPECT_EQ(answer, -1) << "never within the call";
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return answer != -1; }, 5));
    EXPECT_EQ(answer, 1);
}

} // namespace
