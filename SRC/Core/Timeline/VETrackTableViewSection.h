#pragma once
// The cached geometry of the track table: one record per section (header,
// footer and track-row heights, and its track records) and one per track row
// (the frames of its clip cells). The table rebuilds them at every cache
// refresh; nothing in them is saved.

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class VETrackTableViewTrack {
public:
    int64_t numberOfRows() const { return int64_t(m_rowFrames.size()); }
    const std::vector<QRectF>& rowFrames() const { return m_rowFrames; }
    // Replaces the frames by a copy of the given ones. Only their x and
    // width are used; a row's y and height come from the track row.
    void setNumberOfRows(int64_t count, const QRectF* frames)
    {
        m_rowFrames.assign(frames, frames + (count > 0 ? count : 0));
    }

private:
    std::vector<QRectF> m_rowFrames;
};

class VETrackTableViewSection {
public:
    double rowsHeight = 0;
    double headerHeight = 0;
    double footerHeight = 0;
    QPointer<QWidget> headerView;
    QPointer<QWidget> footerView;
    std::vector<std::shared_ptr<VETrackTableViewTrack>> tracks;

    int64_t numberOfRows() const { return int64_t(m_rowHeights.size()); }
    const std::vector<double>& rowHeights() const { return m_rowHeights; }
    void setNumberOfRows(int64_t count, const double* heights)
    {
        m_rowHeights.assign(heights, heights + (count > 0 ? count : 0));
    }
    double sectionHeight() const { return rowsHeight + headerHeight + footerHeight; }

private:
    std::vector<double> m_rowHeights;
};
