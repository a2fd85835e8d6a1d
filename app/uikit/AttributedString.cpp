#include "uikit/AttributedString.h"

#include <QStringList>

#include <algorithm>
#include <functional>

AttributedString::AttributedString(const QString& text, const TextAttributes& attributes) : text_(text)
{
    if (!text_.isEmpty())
        runs_.push_back({0, text_.size(), attributes});
}

TextAttributes AttributedString::attributesAt(qsizetype index) const
{
    for (const Run& run : runs_) {
        if (index >= run.start && index < run.start + run.length)
            return run.attributes;
    }
    return {};
}

void AttributedString::setAttributes(const TextAttributes& attributes, qsizetype start, qsizetype length)
{
    start = std::clamp<qsizetype>(start, 0, text_.size());
    length = std::clamp<qsizetype>(length, 0, text_.size() - start);
    if (length == 0)
        return;
    const qsizetype end = start + length;
    std::vector<Run> out;
    for (const Run& run : runs_) {
        const qsizetype runEnd = run.start + run.length;
        if (runEnd <= start || run.start >= end) {
            out.push_back(run);
            continue;
        }
        if (run.start < start)
            out.push_back({run.start, start - run.start, run.attributes});
        if (runEnd > end)
            out.push_back({end, runEnd - end, run.attributes});
    }
    out.push_back({start, length, attributes});
    std::sort(out.begin(), out.end(), [](const Run& a, const Run& b) { return a.start < b.start; });
    runs_ = std::move(out);
    normalise();
}

void AttributedString::normalise()
{
    std::vector<Run> merged;
    for (const Run& run : runs_) {
        if (!merged.empty() && merged.back().attributes == run.attributes
            && merged.back().start + merged.back().length == run.start) {
            merged.back().length += run.length;
            continue;
        }
        merged.push_back(run);
    }
    runs_ = std::move(merged);
}

AttributedString& AttributedString::restyle(const QString& substring,
                                            const std::function<void(TextAttributes&)>& change)
{
    if (substring.isEmpty())
        return *this;
    const qsizetype at = text_.indexOf(substring);
    if (at < 0)
        return *this;
    TextAttributes attributes = attributesAt(at);
    change(attributes);
    setAttributes(attributes, at, substring.size());
    return *this;
}

AttributedString& AttributedString::exchangeString(const QString& substring, const std::optional<QFont>& font)
{
    if (!font)
        return *this;
    return restyle(substring, [&](TextAttributes& a) { a.font = *font; });
}

AttributedString& AttributedString::exchangeString(const QString& substring, const std::optional<QColor>& textColor)
{
    if (!textColor)
        return *this;
    return restyle(substring, [&](TextAttributes& a) { a.foreground = *textColor; });
}

AttributedString& AttributedString::exchangeString(const QString& substring, const std::optional<QUrl>& link)
{
    if (!link)
        return *this;
    return restyle(substring, [&](TextAttributes& a) {
        a.link = *link;
        a.underline = 1;
    });
}

QString AttributedString::toHtml() const
{
    QString html;
    std::optional<Qt::Alignment> alignment;
    for (const Run& run : runs_) {
        const TextAttributes& a = run.attributes;
        if (!alignment && a.alignment)
            alignment = a.alignment;
        QStringList style;
        if (a.foreground)
            style << QStringLiteral("color:%1").arg(a.foreground->name(QColor::HexArgb));
        if (a.font) {
            style << QStringLiteral("font-family:'%1'").arg(a.font->family());
            if (a.font->pixelSize() > 0)
                style << QStringLiteral("font-size:%1px").arg(a.font->pixelSize());
            else
                style << QStringLiteral("font-size:%1pt").arg(a.font->pointSizeF());
            style << QStringLiteral("font-weight:%1").arg(int(a.font->weight()));
        }
        style << QStringLiteral("text-decoration:%1").arg(a.underline.value_or(0) ? QStringLiteral("underline")
                                                                                   : QStringLiteral("none"));
        QString span = QStringLiteral("<span style=\"%1\">%2</span>")
                           .arg(style.join(QLatin1Char(';')), text_.mid(run.start, run.length).toHtmlEscaped());
        if (a.link)
            span = QStringLiteral("<a href=\"%1\">%2</a>").arg(a.link->toString().toHtmlEscaped(), span);
        html += span;
    }
    QString align = QStringLiteral("left");
    if (alignment) {
        if (*alignment & Qt::AlignHCenter)
            align = QStringLiteral("center");
        else if (*alignment & Qt::AlignRight)
            align = QStringLiteral("right");
    }
    return QStringLiteral("<div align=\"%1\">%2</div>").arg(align, html);
}
