#include "editing/ProjectEditManager.h"
#include "uikit/CustomMenu.h"
#include "uikit/FileRightMenuView.h"
#include "uikit/Localized.h"

#include "TimelineFixture.h"

#include "Core/Project/VESourceMultiSelectManager.h"
#include "Core/Project/VETextSource.h"

#include <QDir>
#include <QFile>
#include <QMenu>

#include <gtest/gtest.h>

// Readable failures of title lists.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using PEM = ProjectEditManager;

PEM& service()
{
    return PEM::projectEditManager();
}

// The titles of each group, "-" after a dimmed item.
std::vector<QStringList> layout(const std::vector<QVariantList>& groups)
{
    std::vector<QStringList> out;
    for (const QVariantList& group : groups) {
        QStringList titles;
        for (const QVariant& v : group) {
            const QVariantMap item = v.toMap();
            titles << item.value("ItemTitleKey").toString() + (item.value("ItemEditEnableKey") == "NO" ? "-" : "");
        }
        out.push_back(titles);
    }
    return out;
}

// A media clip whose file exists (its content is not read by the menus).
std::shared_ptr<VEVideoSource> videoClip(const std::shared_ptr<VEProject>& project, const QString& name, double start)
{
    auto clip = timelinefixture::clipOn(project, 2, start, 4);
    const QString path = QDir(project->projectPath()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    clip->setFilePath(path);
    return clip;
}

void select(std::vector<std::shared_ptr<VESource>> clips)
{
    VESourceMultiSelectManager::sourceMultiSelectManager().currentSelectSources() = std::move(clips);
}

struct MenuFixture : ::testing::Test {
    void TearDown() override
    {
        select({});
        uikit::setLocalizedStringProvider(nullptr);
        service().setEditModelType(0);
        service().setInspectoscopeOpen(false);
    }
};

} // namespace

TEST_F(MenuFixture, ClipMenuGroupsAndDimmedItemsFollowTheClipAndTheSelection)
{
    auto project = timelinefixture::makeProject(1, 3, 25);
    auto clip = videoClip(project, QStringLiteral("take.mov"), 2);
    project->setCurrentTime(3.5);
    select({clip});
    const std::vector<QStringList> single{{"Split"},
                                          {"Edit Clip"},
                                          {"Copy", "Cut", "Delete Clip", "Ripple Delete"},
                                          {"Mark In & Out", "Separate Video and Audio", "Add Link-", "Hide Clip"},
                                          {"Clip Info"}};
    EXPECT_EQ(layout(*service().sourceViewMenuGroups(clip)), single);

    // The playhead one frame inside either end is not inside enough to split.
    for (double t : {2.04, 5.96}) {
        project->setCurrentTime(float(t));
        EXPECT_EQ(layout(*service().sourceViewMenuGroups(clip)).front(), QStringList{"Split-"}) << t;
    }
    // In the clip model, with the inspector open, for a file of ".MKV" or with its sound separated.
    service().setEditModelType(2);
    service().setInspectoscopeOpen(true);
    auto mkv = videoClip(project, QStringLiteral("take.MKV"), 8);
    mkv->setHidden(true);
    mkv->setIsLink(true);
    select({mkv});
    const auto dimmed = layout(*service().sourceViewMenuGroups(mkv));
    EXPECT_EQ(dimmed[1], QStringList{"Edit Clip-"});
    EXPECT_EQ(dimmed[3], (QStringList{"Mark In & Out-", "Separate Video and Audio-", "Remove Link-", "Show Clip"}));

    // Several selected: three groups whatever the kinds, the link item live,
    // the titles those of the clip right-clicked.
    auto text = timelinefixture::clipOn<VETextSource>(project, 3, 1, 2);
    select({clip, mkv, text});
    EXPECT_EQ(layout(*service().sourceViewMenuGroups(mkv)),
              (std::vector<QStringList>{{"Copy", "Cut"}, {"Remove Link", "Show Clip"}, {"Delete Clip"}}));
    // None selected: neither split nor edit; a text clip has no info and no effect group.
    select({});
    EXPECT_EQ(layout(*service().sourceViewMenuGroups(text)),
              (std::vector<QStringList>{{"Copy", "Cut", "Delete Clip", "Ripple Delete"}, {"Add Link-", "Hide Clip"}}));

    // A media file that is gone: no menu at all.
    QFile::remove(clip->filePath());
    EXPECT_FALSE(service().sourceViewMenuGroups(clip).has_value());
}

TEST_F(MenuFixture, TrackMenusOfferWhatTheTrackLimitsAllow)
{
    // Indexes: audio 0, video 1 and 2.
    auto project = timelinefixture::makeProject(1, 2);
    const auto audio = project->tracks()[0];
    const auto lowVideo = project->tracks()[1];
    const auto topVideo = project->tracks()[2];
    EXPECT_EQ(layout(service().trackCellMenuGroups(topVideo, false, {})),
              (std::vector<QStringList>{{"Add Above The Current Track", "Add Below The Current Track"},
                                        {"Move Up-", "Move Down"},
                                        {"Delete Track-", "Delete Empty Track-"}}));
    EXPECT_EQ(layout(service().trackCellMenuGroups(lowVideo, false, {}))[1], (QStringList{"Move Up", "Move Down-"}));
    EXPECT_EQ(layout(service().trackCellMenuGroups(audio, false, {}))[1], (QStringList{"Move Up-", "Move Down-"}));

    // Paste: live only on rows of the kind the copied clips came from.
    auto sound = timelinefixture::clipOn(project, 0, 0, 2);
    EXPECT_EQ(layout(service().trackCellMenuGroups(audio, true, {sound})).front(), QStringList{"Paste"});
    EXPECT_EQ(layout(service().trackCellMenuGroups(topVideo, true, {sound})).front(), QStringList{"Paste-"});
    EXPECT_EQ(layout(service().trackCellMenuGroups(audio, true, {})).front(), QStringList{"Paste-"});

    // Five video tracks: no more video, audio still.
    for (int i = 0; i < 3; ++i)
        project->addTrackAtIndex(int64_t(project->tracks().size()), VETrackTypeVideo);
    EXPECT_EQ(layout(service().trackMenuGroups()), (std::vector<QStringList>{{"Add Video Track-", "Add Audio Track"}}));
    EXPECT_EQ(layout(service().trackCellMenuGroups(topVideo, false, {}))[2], (QStringList{"Delete Track", "Delete Empty Track"}));
}

TEST_F(MenuFixture, ChosenItemsAnswerWithTheirCodeUnderAnotherLanguage)
{
    // A second language in which two titles read alike: only the code tells them apart.
    uikit::setLocalizedStringProvider([](const QString& key, const QString&) {
        if (key == QLatin1String("Hide Clip") || key == QLatin1String("Copy"))
            return QStringLiteral("Kopieren/Ausblenden");
        return QStringLiteral("«%1»").arg(key);
    });
    auto project = timelinefixture::makeProject(1, 4, 25);
    auto clip = videoClip(project, QStringLiteral("take.mov"), 2);
    project->setCurrentTime(3.5);
    select({clip});
    QWidget host;
    host.resize(400, 300);
    host.show();

    struct Expect {
        const char* english;
        unsigned code;
    };
    const Expect clipItems[] = {{"Split", 6},   {"Edit Clip", 14},     {"Copy", 3},       {"Cut", 4},
                                {"Delete Clip", 1}, {"Mark In & Out", 15}, {"Hide Clip", 12}, {"Clip Info", 13},
                                {"Separate Video and Audio", 10}};
    for (const Expect& e : clipItems) {
        std::vector<unsigned> codes;
        auto menu = service().showSourceViewMenuWithSource(
            clip, nullptr, &host, [&](bool ok, const std::shared_ptr<VESource>& s, unsigned code, QEvent*) {
                EXPECT_TRUE(ok);
                EXPECT_EQ(s, clip);
                codes.push_back(code);
            });
        ASSERT_TRUE(menu);
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return menu->fileRightMenu()->isVisible(); }, 2));
        FileRightMenuView* row = nullptr;
        for (FileRightMenuView* r : menu->rows())
            if (PEM::actionCodeOfItem(r->dict()) == e.code)
                row = r;
        ASSERT_NE(row, nullptr) << e.english;
        EXPECT_EQ(row->dict().value("ItemTitleKey").toString(), uikit::localizedString(QString::fromLatin1(e.english)));
        row->clickAction();
        // The choice, then the closing.
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return codes.size() == 2; }, 2)) << e.english;
        EXPECT_EQ(codes, (std::vector<unsigned>{e.code, 0})) << e.english;
    }

    // The track menu answers the code and a record of the track to make.
    const auto third = project->tracks()[3];
    std::vector<std::pair<unsigned, std::shared_ptr<VETrackItem>>> answers;
    auto menu = service().showTrackCellMenuWithTrackItem(
        third, nullptr, true, {}, &host,
        [&](bool, const std::shared_ptr<VETrackItem>& t, unsigned code, QEvent*) { answers.emplace_back(code, t); });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return menu->fileRightMenu()->isVisible(); }, 2));
    for (FileRightMenuView* r : menu->rows())
        if (PEM::actionCodeOfItem(r->dict()) == PEM::TrackActionAddAbove)
            r->clickAction();
    testsupport::pumpMainUntil([] { return false; }, 0.2);
    // Closing after the choice reports nothing more.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].first, 3u);
    EXPECT_EQ(answers[0].second->trackType(), VETrackTypeVideo);
    EXPECT_EQ(answers[0].second->trackIndex(), 4);

    // Codes whose move has no neighbour of the kind report nothing; adding tracks reports the record.
    const auto item = [](unsigned code) { return std::optional<QVariantMap>(QVariantMap{{PEM::kItemActionCodeKey, code}}); };
    answers.clear();
    auto record = [&](bool, const std::shared_ptr<VETrackItem>& t, unsigned code, QEvent*) { answers.emplace_back(code, t); };
    service().trackHandleWithType(item(PEM::TrackActionMoveDown), project->tracks()[1], nullptr, record);
    service().trackHandleWithType(item(PEM::TrackActionMoveUp), project->tracks()[0], nullptr, record);
    service().trackHandleWithType(std::nullopt, third, nullptr, record);
    EXPECT_TRUE(answers.empty());
    service().trackHandleWithType(item(PEM::TrackActionAddVideoTrack), nullptr, nullptr, record);
    service().trackHandleWithType(item(PEM::TrackActionAddAudioTrack), nullptr, nullptr, record);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].second->trackType(), VETrackTypeVideo);
    EXPECT_EQ(answers[0].second->trackIndex(), int64_t(project->tracks().size()));
    EXPECT_EQ(answers[1].second->trackType(), VETrackTypeAudio);
    EXPECT_EQ(answers[1].second->trackIndex(), 0);
}
