/*
 * Reads a SubRip file into items: lines are gathered into a block, and an empty line hands the
 * block over and clears it. A block with fewer than three lines, or without an arrow in its second
 * line, gives no item and does not stop the rest.
 */
#include "Core/Subtitle/YVSubtitleSRT.h"

#include "Core/Subtitle/SubtitleText.h"

#include <QFileInfo>

using namespace subtitletext;

std::shared_ptr<YVSubtitleSRT> YVSubtitleSRT::subtitleInfoWithSRTFilePath(const QString& path)
{
    auto document = std::make_shared<YVSubtitleSRT>();
    document->initWithSRTFilePath(path);
    return document;
}

void YVSubtitleSRT::initWithSRTFilePath(const QString& path)
{
    m_srtFilePath = path;
    decodeSRT();
}

void YVSubtitleSRT::decodeSRT()
{
    setTitle(QFileInfo(m_srtFilePath).completeBaseName());
    // Cleared before reading, so an unreadable file leaves an empty list.
    m_items = QList<YVSubtitleItemPtr>();
    if (const std::optional<QString> text = readTextDetectingEncoding(m_srtFilePath))
        decodeSRTText(*text);
}

void YVSubtitleSRT::decodeSRTText(const QString& text)
{
    QList<YVSubtitleItemPtr> items;
    QStringList block;
    auto takeBlock = [&] {
        if (block.size() >= 3 && block[1].contains(QLatin1String(" --> "))) {
            // "00:00:01,500 --> 00:00:03,000" becomes "00:00:01.500" and "00:00:03.000".
            const QStringList times = QString(block[1]).replace(u',', u'.').split(QStringLiteral(" --> "));
            auto item = std::make_shared<YVSubtitleItemSRT>();
            item->setStart(clockTime(times.first()));
            // Position fields after the end time ("X1:10 ...") are not part of it.
            item->setEnd(clockTime(times.last().trimmed().section(u' ', 0, 0)));
            item->setText(block[2]);
            item->setSubText(block.size() >= 4 ? block[3] : QStringLiteral(""));
            items.append(item);
        }
        block.clear();
    };
    // Blocks end at empty lines, whatever the file's line ends.
    for (const QString& line : splitLines(text)) {
        if (line.trimmed().isEmpty())
            takeBlock();
        else
            block.append(line);
    }
    // The last block may have no empty line after it; if it was already taken, the block is empty
    // and adds nothing.
    takeBlock();
    m_items = items;
}
