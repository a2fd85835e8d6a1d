/*
 * Opens a subtitle file with the reader for its extension, finds the item showing at a time, and
 * turns a document into ASS, SRT or LRC, either as a new document or as text. The three functions
 * taking a type only dispatch. The converters copy the items into a document of the target kind,
 * while the text writers here go over the item list directly and use default headers and styles. A
 * document without items is treated like an empty list throughout.
 */
#include "Core/Subtitle/YVSubtitle.h"

#include "Core/Subtitle/SubtitleFonts.h"
#include "Core/Subtitle/SubtitleText.h"
#include "Core/Subtitle/YVSubtitleASS.h"
#include "Core/Subtitle/YVSubtitleLyric.h"
#include "Core/Subtitle/YVSubtitleSRT.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

using namespace subtitletext;

namespace {

// The line end of the ASS and SRT writers; LRC text uses a plain "\n".
const QString kCRLF = QStringLiteral("\r\n");

// Copies of the items as items of another kind, with that kind's defaults.
template <class Item>
QList<YVSubtitleItemPtr> itemsOfKind(const QList<YVSubtitleItemPtr>& items)
{
    // The new items are separate objects, so editing a converted document leaves this one alone.
    // Only layer, times and the two texts are carried over; whatever else an item holds is lost.
    QList<YVSubtitleItemPtr> copies;
    copies.reserve(items.size());
    for (const YVSubtitleItemPtr& item : items) {
        auto copy = std::make_shared<Item>();
        copy->setLayer(item->layer());
        copy->setStart(item->start());
        copy->setEnd(item->end());
        copy->setText(item->text());
        copy->setSubText(item->subText());
        copies.append(copy);
    }
    return copies;
}

// One text line of a SubRip block, which holds a text and a second line.
// Line ends inside become blanks, so the text neither ends its block nor
// adds lines a reader would drop; a line that readers would take for a time
// line (digits first, an arrow later) starts with a zero-width space, so it
// cannot open a block of its own either.
QString srtLine(const QString& text)
{
    static const QRegularExpression timeLine(QStringLiteral("^\\s*[0-9].*-->"));
    QString line = withLineBreaks(text, QStringLiteral(" "), true);
    // Tested after the line breaks are replaced, since joining can create a match: "12" and "-->
    // x" on two lines become "12 --> x".
    if (timeLine.match(line).hasMatch())
        line.prepend(QChar(0x200B));
    return line;
}

QString lrcLine(const QString& text)
{
    // Each LRC line needs its own time tag, so a break inside the text would leave the remainder
    // without one.
    return withLineBreaks(text, QStringLiteral(" "));
}

} // namespace

std::shared_ptr<YVSubtitle> YVSubtitle::subtitleInfoWithFilePath(const QString& path)
{
    // Only the file name is searched, so a dot in a folder name is not taken for an extension. A
    // name without a dot gives no document.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    if (extension == u"lrc" || extension == u"lrcx")
        return YVSubtitleLyric::subtitleInfoWithLRCFilePath(path);
    if (extension == u"srt")
        return YVSubtitleSRT::subtitleInfoWithSRTFilePath(path);
    if (extension == u"ass" || extension == u"ssa")
        return YVSubtitleASS::subtitleInfoWithASSFilePath(path);
    return nullptr;
}

YVSubtitleItemPtr YVSubtitle::itemForTime(float time) const
{
    const double t = time;
    if (!m_items)
        return nullptr;
    // Both ends count and the first match in list order wins: with items at 1–3 and 3–5, time 3
    // gives the first. A time in a gap gives null.
    for (const YVSubtitleItemPtr& item : *m_items)
        if (item->start() <= t && t <= item->end())
            return item;
    return nullptr;
}

QString YVSubtitle::stringForType(int32_t type) const
{
    switch (type) {
    case TypeASS:
        return assString();
    case TypeSRT:
        return srtString();
    case TypeLRC:
        return lrcString();
    default:
        return string();
    }
}

QByteArray YVSubtitle::dataForType(int32_t type) const
{
    switch (type) {
    case TypeASS:
        return assData();
    case TypeSRT:
        return srtData();
    case TypeLRC:
        return lrcData();
    default:
        return data();
    }
}

std::shared_ptr<YVSubtitle> YVSubtitle::subtitleForType(int32_t type)
{
    switch (type) {
    case TypeASS:
        return assSubtitle();
    case TypeSRT:
        return srtSubtitle();
    case TypeLRC:
        return lrcSubtitle();
    default:
        // This is the document itself, not a copy, so changes to the result show here. The object
        // must already be owned by a shared_ptr, otherwise shared_from_this throws.
        return shared_from_this();
    }
}

std::shared_ptr<YVSubtitle> YVSubtitle::assSubtitle()
{
    auto document = std::make_shared<YVSubtitleASS>();
    document->setTitle(title());
    YVSubtitleASSScriptInfo info;
    // The script's timer field is filled with the end time of the last item.
    info.timer = lastItemEnd();
    document->setScriptInfo(info);
    document->setApgInfo(YVSubtitleASSAegisubProjectGarbage());
    document->setStylesInfo(YVSubtitleASSStyles());
    document->setItems(itemsOfKind<YVSubtitleItemASS>(itemList()));
    return document;
}

std::shared_ptr<YVSubtitle> YVSubtitle::srtSubtitle()
{
    auto document = std::make_shared<YVSubtitleSRT>();
    document->setTitle(title());
    document->setItems(itemsOfKind<YVSubtitleItemSRT>(itemList()));
    return document;
}

std::shared_ptr<YVSubtitle> YVSubtitle::lrcSubtitle()
{
    auto document = std::make_shared<YVSubtitleLyric>();
    document->setTitle(title());
    YVSubtitleLyricInfo info;
    // Only the title tag is known here; the other tags keep their defaults.
    info.ti = title();
    document->setTitleInfo(info);
    document->setItems(itemsOfKind<YVSubtitleItemLRC>(itemList()));
    return document;
}

const QList<YVSubtitleItemPtr>& YVSubtitle::itemList() const
{
    // A static empty list lets the function return a reference even when there are no items.
    static const QList<YVSubtitleItemPtr> kNone;
    return m_items ? *m_items : kNone;
}

double YVSubtitle::lastItemEnd() const
{
    // This is the end of the item standing last in the list, not the latest end: items ending at 9
    // and then 7 give 7.
    return m_items && !m_items->isEmpty() ? m_items->last()->end() : 0;
}

QString YVSubtitle::assString() const
{
    YVSubtitleASSScriptInfo info;
    info.timer = lastItemEnd();
    QString text = info.description() + YVSubtitleASSAegisubProjectGarbage().description()
        + YVSubtitleASSStyles().description() + YVSubtitleASS::eventsHeader() + kCRLF;
    // The second text shares the event of the first, so its font and size are set by inline
    // overrides, not by a style.
    const QFont subFont = subtitlefonts::systemFont(14);
    for (const YVSubtitleItemPtr& item : itemList()) {
        // The texts are appended after arg() has run, so a "%1" inside a subtitle stays as
        // written.
        text += QStringLiteral("Dialogue: %1,%2,%3,*Default,NTP,0,0,0,,")
                    .arg(item->layer())
                    .arg(assTime(item->start()), assTime(item->end()))
            + withLineBreaks(item->text(), QStringLiteral("\\N"));
        // Texts "Hi" and "Yo" give "Hi\N", the two overrides and then "Yo", which shows as two
        // lines of one event.
        if (!item->subText().isEmpty())
            text += QStringLiteral("\\N{\\fn%1}{\\fs14}").arg(subtitlefonts::fullName(subFont))
                + withLineBreaks(item->subText(), QStringLiteral("\\N"));
        text += kCRLF;
    }
    return text;
}

QString YVSubtitle::srtString() const
{
    QString text;
    int n = 0;
    for (const YVSubtitleItemPtr& item : itemList()) {
        text += QString::number(++n) + kCRLF + srtTime(item->start()) + QStringLiteral(" --> ") + srtTime(item->end())
            + kCRLF + srtLine(item->text()) + kCRLF;
        // An empty second text is left out, because the blank line it would write would already
        // end the block. The line end after it closes the block for readers.
        const QString second = srtLine(item->subText());
        if (!second.isEmpty())
            text += second + kCRLF;
        text += kCRLF;
    }
    return text;
}

QString YVSubtitle::lrcString() const
{
    return lrcStringWith(itemList(), title(), {}, {}, {}, 0);
}

QString YVSubtitle::lrcStringWith(const QList<YVSubtitleItemPtr>& items, const QString& ti, const QString& ar,
                                  const QString& al, const QString& by, float offset)
{
    // No line naming the encoding: the text is UTF-8, and LRC readers expect
    // the file to open with a tag.
    const QString offsetText = QString::asprintf("%.0f", std::isfinite(offset) ? static_cast<double>(offset) : 0.0);
    // offsetText is a whole number, 250.4 giving "250", and is 0 for NaN or infinity. The five
    // tags are written even when their values are empty.
    QString text = QStringLiteral("[ti:") + lrcLine(ti) + QStringLiteral("]\n");
    text += QStringLiteral("[ar:") + lrcLine(ar) + QStringLiteral("]\n");
    text += QStringLiteral("[al:") + lrcLine(al) + QStringLiteral("]\n");
    text += QStringLiteral("[by:") + lrcLine(by) + QStringLiteral("]\n");
    text += QStringLiteral("[offset:") + offsetText + QStringLiteral("]\n");
    // LRC has room for a start and one text, so end times and second texts are not written.
    for (const YVSubtitleItemPtr& item : items)
        text += u'[' + lrcTime(item->start()) + u']' + lrcLine(item->text()) + u'\n';
    text += QStringLiteral("\noffset=") + offsetText + u'\n';
    return text;
}
