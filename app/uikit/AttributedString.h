#pragma once
// Text with attributes over ranges (colour, font, alignment, link, underline),
// the shape in which labels and buttons take styled titles. Qt widgets show it
// as rich text.

#include <QColor>
#include <QFont>
#include <QMetaType>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

struct TextAttributes {
    std::optional<QColor> foreground;
    std::optional<QFont> font;
    std::optional<Qt::Alignment> alignment;
    std::optional<QUrl> link;
    std::optional<int> underline;

    bool operator==(const TextAttributes&) const = default;
};

class AttributedString {
public:
    struct Run {
        qsizetype start = 0;
        qsizetype length = 0;
        TextAttributes attributes;
        bool operator==(const Run&) const = default;
    };

    AttributedString() = default;
    explicit AttributedString(const QString& text, const TextAttributes& attributes = {});

    const QString& string() const { return text_; }
    qsizetype length() const { return text_.size(); }
    bool isEmpty() const { return text_.isEmpty(); }
    const std::vector<Run>& runs() const { return runs_; }

    // The attributes of the character at `index` (none past the end).
    TextAttributes attributesAt(qsizetype index) const;
    // Makes `attributes` the only attributes of the range.
    void setAttributes(const TextAttributes& attributes, qsizetype start, qsizetype length);

    // Restyle the first occurrence of `substring`: the attributes of its first
    // character with the font, the colour, or the link and a single underline
    // set become the attributes of the whole occurrence. Nothing changes when
    // the substring is missing or the value is none. Each returns the receiver.
    AttributedString& exchangeString(const QString& substring, const std::optional<QFont>& font);
    AttributedString& exchangeString(const QString& substring, const std::optional<QColor>& textColor);
    AttributedString& exchangeString(const QString& substring, const std::optional<QUrl>& link);

    // Rich text for a label: one span per run, links as anchors.
    QString toHtml() const;

    bool operator==(const AttributedString&) const = default;

private:
    AttributedString& restyle(const QString& substring, const std::function<void(TextAttributes&)>& change);
    void normalise();

    QString text_;
    std::vector<Run> runs_;
};

Q_DECLARE_METATYPE(AttributedString)
