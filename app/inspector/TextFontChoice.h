#pragma once
// The font vocabulary of the text panel: families, the faces of a family,
// the face of a font, the bold and italic buttons a face gives, the face a
// bold or italic click moves to, and the font made back from family, face
// and size. Faces are the part of a PostScript name after its last "-"
// ("DejaVuSans-BoldOblique" is the face BoldOblique of DejaVu Sans); a family
// whose PostScript names do not start with its name without spaces offers
// only "Regular".
//
// The pure operations take the list of PostScript names, so they do not
// depend on what this machine has installed; the installed ones read the
// font database.

#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

class TextFontChoice {
public:
    struct Buttons {
        bool boldOn = false;
        bool boldEnabled = false;
        bool italicOn = false;
        bool italicEnabled = false;
    };

    // Every installed family, in the font database's order, each once and by
    // its own name: the database tells apart the makers of a family it holds
    // more than once ("Nimbus Sans [urw]"), a distinction of files, not of
    // the letters drawn.
    static QStringList validFontNames();
    // The family name without the database's maker tag.
    static QString plainFamily(const QString& family);
    // The installed family a font is drawn in: its own, or for a family this
    // machine lacks (a new title's Helvetica) the one the system draws it with.
    static QString familyOfFont(const QFont& font);
    // The PostScript names of every installed face, families in the database's
    // order and each family's styles in order; read again when the families change.
    static const QStringList& availablePostScriptNames();
    // The faces of an installed family; empty for no family.
    static QStringList fontTypeWithName(const QString& family);
    static QStringList facesOfFamily(const QString& family, const QStringList& postScriptNames);
    // The text after the last "-", or the whole name when it has none.
    static QString faceOfPostScriptName(const QString& name);
    static QString faceOfFont(const QFont& font);

    static Buttons buttonsForFace(const QString& face, const QStringList& faces);
    // The index of the face that a click on bold (`clickedBold`) or italic
    // selects, given both buttons' states after the click and the face now
    // selected; faces.size() when no face qualifies (the list then shows its last).
    static qsizetype faceIndexForBoldItalic(bool bold, bool italic, bool clickedBold, const QStringList& faces,
                                            qsizetype selected);
    // The names the font is looked up by, in order: family without spaces
    // and face, family without spaces, family.
    static QStringList lookupNames(const QString& family, const QString& face);
    // The first installed font of the lookup names at the size; none when nothing matches.
    static std::optional<QFont> fontFor(const QString& family, const QString& face, int pointSize);
};
