#pragma once
// A dictionary's key as its writers put it: a text made at run time, or one
// written in the source as "name"_plistKey, whose units and whose XML line
// ("<key>name</key>\n") the compiler makes. A large project's file is mostly
// keys, each written millions of times: a key of the source is copied into
// the text whole, not narrowed and checked a unit at a time.

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <string_view>

namespace foundation {

namespace plistkey {

// A key's name as a literal gives it, for the compiler to work on.
template <size_t N>
struct Name {
    char text[N] = {};
    consteval Name(const char (&name)[N])
    {
        for (size_t i = 0; i < N; ++i) {
            const auto c = static_cast<unsigned char>(name[i]);
            // Only what stands for itself in XML: the line is written as it is.
            if (i + 1 < N && (c < 0x20 || c > 0x7e || c == '&' || c == '<' || c == '>'))
                throw "a key of the source must be plain ASCII";
            text[i] = name[i];
        }
    }
};

template <Name K>
struct Text {
    static constexpr size_t size = sizeof(K.text) - 1;
    static constexpr std::array<char16_t, size + 1> units = [] {
        std::array<char16_t, size + 1> out{};
        for (size_t i = 0; i < size; ++i)
            out[i] = char16_t(K.text[i]);
        return out;
    }();
    static constexpr std::string_view open = "<key>";
    static constexpr std::string_view close = "</key>\n";
    static constexpr std::array<char, open.size() + size + close.size()> line = [] {
        std::array<char, open.size() + size + close.size()> out{};
        size_t at = 0;
        for (char c : open)
            out[at++] = c;
        for (size_t i = 0; i < size; ++i)
            out[at++] = K.text[i];
        for (char c : close)
            out[at++] = c;
        return out;
    }();
};

} // namespace plistkey

class PlistKey {
public:
    // A key made at run time, which must outlive the call it is given to.
    PlistKey(const QString& key)
        : m_string(&key), m_units(reinterpret_cast<const char16_t*>(key.constData())), m_size(key.size())
    {
    }

    // A key of the source, with its XML line.
    constexpr PlistKey(const char16_t* units, qsizetype size, std::string_view line)
        : m_units(units), m_size(size), m_line(line)
    {
    }

    QStringView view() const { return QStringView(m_units, m_size); }
    // The key as a string; one of the source's stands on its units, unshared and never freed.
    QString string() const
    {
        if (m_string)
            return *m_string;
        return QString(QStringPrivate(nullptr, const_cast<char16_t*>(m_units), m_size));
    }
    // "<key>name</key>\n" for a key of the source, else empty.
    std::string_view line() const { return m_line; }
    bool isLiteral() const { return m_string == nullptr; }

private:
    const QString* m_string = nullptr;
    const char16_t* m_units = nullptr;
    qsizetype m_size = 0;
    std::string_view m_line;
};

inline namespace plistKeyLiterals {

template <plistkey::Name K>
constexpr PlistKey operator""_plistKey()
{
    using Text = plistkey::Text<K>;
    return PlistKey(Text::units.data(), qsizetype(Text::size), std::string_view(Text::line.data(), Text::line.size()));
}

} // namespace plistKeyLiterals

} // namespace foundation
