#pragma once
// What one column of the media bin's list shows of an item. The list keeps
// its cells as table items; this decides their text and whether the text is
// the dimmed "--" of a fact the item lacks.
#include <QString>

struct TLMediaSource;

class MediaListCell {
public:
    struct Content {
        QString text;
        // "--": drawn in white at alpha 0.4 instead of white.
        bool dimmed = false;
    };

    static inline const QString kName = QStringLiteral("MediaColumn_Name_key");
    static inline const QString kUsed = QStringLiteral("MediaColumn_Used_key");
    static inline const QString kLength = QStringLiteral("MediaColumn_Length_key");
    static inline const QString kSize = QStringLiteral("MediaColumn_Size_key");
    static inline const QString kFrame = QStringLiteral("MediaColumn_Frame_key");
    static inline const QString kSample = QStringLiteral("MediaColumn_Sample_key");
    static inline const QString kSourceType = QStringLiteral("MediaColumn_SourceType_key");
    static inline const QString kAddData = QStringLiteral("MediaColumn_AddData_key");
    static inline const QString kFormat = QStringLiteral("MediaColumn_Format_key");

    // The used column shows a mark, not text: its content is empty.
    static Content contentForColumn(const TLMediaSource& item, const QString& columnIdentifier);
};
