/*
 * Turns LRC text into lyric items and header fields, and hands both to the LRC writer again. The
 * path is stored, the file read and its text parsed in that order; text already in memory enters
 * at the parsing step. Each decoding replaces the former items and title info as a whole.
 */
#include "Core/Subtitle/YVSubtitleLyric.h"

#include "Core/Subtitle/SubtitleText.h"

using namespace subtitletext;

std::shared_ptr<YVSubtitleLyric> YVSubtitleLyric::subtitleInfoWithLRCFilePath(const QString& path)
{
    auto document = std::make_shared<YVSubtitleLyric>();
    document->initWithLRCFilePath(path);
    return document;
}

void YVSubtitleLyric::initWithLRCFilePath(const QString& path)
{
    m_lrcFilePath = path;
    decodeLRC();
}

void YVSubtitleLyric::decodeLRC()
{
    decodeLRCText(readUtf8Text(m_lrcFilePath));
}

void YVSubtitleLyric::decodeLRCText(const std::optional<QString>& text)
{
    setTitle(QStringLiteral(""));
    QList<YVSubtitleItemPtr> items;
    m_items = items;
    YVSubtitleLyricInfo info;
    // An unreadable file leaves no items and a title info with empty fields, not those of an
    // earlier file.
    if (!text) {
        info.encoding = QString();
        m_titleInfo = info;
        return;
    }
    const QStringList lines = splitLines(*text);
    // A first line naming the encoding is the old writers' habit; one that
    // begins with "[" is a tag or a lyric like any other.
    const bool namesEncoding = !text->isEmpty() && !lines.first().startsWith(u'[');
    info.encoding = namesEncoding ? lines.first() : QString();

    std::shared_ptr<YVSubtitleItemLRC> previous;
    for (qsizetype i = namesEncoding ? 1 : 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const qsizetype close = line.indexOf(u']');
        // Skips lines without "]" and lines that begin with it, since neither holds a tag.
        if (close <= 0)
            continue;
        const QString tag = line.left(close);
        struct HeaderTag {
            const char* key;
            QString* field;
        };
        QString offsetText;
        bool isOffset = false;
        const HeaderTag headers[] = {{"ti:", &info.ti}, {"ar:", &info.ar}, {"al:", &info.al}, {"by:", &info.by},
                                     {"offset:", &offsetText}};
        bool isHeader = false;
        for (const HeaderTag& header : headers) {
            // For "[ti:Song]" the tag is "[ti:Song"; the key is found at 1 and the field becomes
            // "Song".
            const qsizetype at = tag.indexOf(QLatin1String(header.key));
            if (at >= 0) {
                *header.field = tag.mid(at + static_cast<qsizetype>(qstrlen(header.key)));
                isHeader = true;
                isOffset = header.field == &offsetText;
                break;
            }
        }
        if (isOffset)
            info.offset = static_cast<float>(decimalValue(offsetText));
        if (isHeader)
            continue;

        // "[00:12.50]Hello" has its bracket at 9, so "00:12.50" is the time and "Hello" the text.
        const double time = clockTime(QStringView(line).mid(1, close - 1));
        // A lyric's end is known only once the next time tag is read, so it is filled in
        // afterwards.
        if (previous)
            previous->setEnd(time);
        auto item = std::make_shared<YVSubtitleItemLRC>();
        item->setStart(time);
        item->setEnd(kOpenEnd);
        item->setText(line.mid(close + 1));
        items.append(item);
        previous = item;
    }
    m_items = items;
    m_titleInfo = info;
}

QString YVSubtitleLyric::lrcString() const
{
    const YVSubtitleLyricInfo info = m_titleInfo.value_or(YVSubtitleLyricInfo());
    return lrcStringWith(itemList(), info.ti, info.ar, info.al, info.by, m_titleInfo ? info.offset : 0);
}
