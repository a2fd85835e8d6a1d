#pragma once
// A subtitle document: the in-memory form of one ASS/SSA, SRT or LRC file,
// a title and the timed items in file order. The kinds read their own
// format; every document can be written in any of the three formats and
// converted into a document of another kind. Everything runs on the caller's
// thread; nothing is reported: an unreadable file gives a document without
// items, an unsupported extension no document.

#include "Core/Subtitle/YVSubtitleItem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <optional>

class YVSubtitle : public std::enable_shared_from_this<YVSubtitle> {
public:
    // Format numbers.
    enum : int32_t { TypeNone = 0, TypeASS = 1, TypeSRT = 2, TypeLRC = 3 };

    YVSubtitle() = default;
    virtual ~YVSubtitle() = default;
    YVSubtitle(const YVSubtitle&) = delete;
    YVSubtitle& operator=(const YVSubtitle&) = delete;

    // Reads the file at once, choosing the kind by the path's extension
    // (lower-cased): "lrc"/"lrcx", "srt", "ass"/"ssa"; none for any other.
    static std::shared_ptr<YVSubtitle> subtitleInfoWithFilePath(const QString& path);

    // The first item (in list order) with start <= time <= end.
    YVSubtitleItemPtr itemForTime(float time) const;

    // The document in its own format; a null text / empty bytes for a base document.
    virtual QString string() const { return {}; }
    virtual QByteArray data() const { return {}; }
    // Writers chosen by format number; any other number: string() / data().
    QString stringForType(int32_t type) const;
    QByteArray dataForType(int32_t type) const;
    // Converter chosen by format number; any other number: this document.
    std::shared_ptr<YVSubtitle> subtitleForType(int32_t type);

    // This document as a document of the kind: the same object when it is
    // of that kind already, otherwise a new one with copies of the items.
    virtual std::shared_ptr<YVSubtitle> assSubtitle();
    virtual std::shared_ptr<YVSubtitle> srtSubtitle();
    virtual std::shared_ptr<YVSubtitle> lrcSubtitle();

    // The items written in a format; the kinds write their own format with
    // their stored header records.
    virtual QString assString() const;
    virtual QString srtString() const;
    virtual QString lrcString() const;
    QByteArray assData() const { return assString().toUtf8(); }
    QByteArray srtData() const { return srtString().toUtf8(); }
    QByteArray lrcData() const { return lrcString().toUtf8(); }

    int32_t type() const { return m_type; }
    void setType(int32_t value) { m_type = value; }
    int32_t index() const { return m_index; }
    void setIndex(int32_t value) { m_index = value; }
    int32_t stream_index() const { return m_streamIndex; }
    void setStream_index(int32_t value) { m_streamIndex = value; }
    QString track() const { return m_track; }
    void setTrack(const QString& value) { m_track = value; }
    // Each kind answers with its own path property.
    virtual QString filePath() const { return m_filePath; }
    virtual void setFilePath(const QString& value) { m_filePath = value; }
    QString title() const { return m_title; }
    void setTitle(const QString& value) { m_title = value; }
    QVariantMap pramas() const { return m_pramas; }
    void setPramas(const QVariantMap& value) { m_pramas = value; }
    // None when no item list was built.
    const std::optional<QList<YVSubtitleItemPtr>>& items() const { return m_items; }
    void setItems(const std::optional<QList<YVSubtitleItemPtr>>& value) { m_items = value; }
    // The items, empty when there is no list.
    const QList<YVSubtitleItemPtr>& itemList() const;

protected:
    // The end of the last item, 0 without items.
    double lastItemEnd() const;
    // Shared by the generic and the LRC kind's writer.
    static QString lrcStringWith(const QList<YVSubtitleItemPtr>& items, const QString& ti, const QString& ar,
                                 const QString& al, const QString& by, float offset);

    int32_t m_type = TypeNone;
    std::optional<QList<YVSubtitleItemPtr>> m_items;

private:
    int32_t m_index = 0;
    int32_t m_streamIndex = 0;
    QString m_track;
    QString m_filePath;
    QString m_title;
    QVariantMap m_pramas;
};

using YVSubtitlePtr = std::shared_ptr<YVSubtitle>;
