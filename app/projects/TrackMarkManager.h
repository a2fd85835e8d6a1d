#pragma once
// The timeline markers of one project, in the order they were added (never
// sorted by time). Adding compares ids; removing compares the marker
// objects themselves. Every add and delete rewrites "trackmarkInfo.plist"
// of the project folder and answers whether that write worked. Main
// thread only.
#include "projects/TrackMark.h"

#include <QColor>
#include <QString>

#include <memory>
#include <vector>

class VEProject;

class TrackMarkManager {
public:
    using MarkList = std::vector<std::shared_ptr<TrackMark>>;

    // Loads the project's markers file at once.
    explicit TrackMarkManager(std::weak_ptr<VEProject> project);

    // The flag palette, first colour the default.
    static std::vector<QColor> markColors();

    std::shared_ptr<VEProject> project() const { return m_project.lock(); }
    const MarkList& allMarks() const { return m_allMarks; }

    // Replaces the list by the file's markers. The file comes with project
    // packages: anything but an array of dictionaries reads as no markers,
    // and elements that are not dictionaries are skipped.
    void loadSaveData();
    // Writes the list atomically; false when the write failed or the
    // project is gone (the list stays, the next save writes it again).
    bool saveData() const;

    // A new marker, not yet in the list: id from the local time to the
    // second, made unique among this manager's ids (a second marker of the
    // same second gets "-2", and so on), the lowest free default name, no
    // note, the palette's first colour, time 0.
    std::shared_ptr<TrackMark> createNewMark();
    // Appends the marker unless one with its id is there already; saves in
    // either case.
    bool addTrackMark(const std::shared_ptr<TrackMark>& mark);
    bool addTrackMarks(const MarkList& marks);
    bool deleteTrackMark(const std::shared_ptr<TrackMark>& mark);
    bool deleteTrackMarks(const MarkList& marks);
    bool deleteAllTrackMark();

    // "yyyyMMddHHmmss" of the local time.
    static QString curDateString();
    // "Mark n" (the word in the interface language) with the lowest n no
    // marker is named exactly.
    QString validMarkName() const;

private:
    QString markFilePath() const;

    std::weak_ptr<VEProject> m_project;
    MarkList m_allMarks;
    // The second of the last id handed out and how many ids it gave, so two
    // markers made within one second differ even before either is added.
    QString m_lastStamp;
    int m_stampCount = 0;
};
