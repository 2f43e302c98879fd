#pragma once

#include <QString>
#include <QStringList>

// Which font names the program can draw, and with which installed family.
//
// Card files name the Japanese fonts of Windows ("ＭＳ 明朝", "MS PGothic", ...) and the windows'
// controls name the Windows UI font "System". Each of these is drawn with an installed stand-in
// whose character widths match (the IPA fonts). Any installed family is accepted too, under any
// of its names (fontconfig knows "IPA明朝" as well as "IPAMincho"). Everything else is refused.
class FontStandIns {
public:
    // The installed family that draws `name`, or an empty string when the name is refused.
    // A family installed under that very name wins over a stand-in.
    static QString familyFor(const QString& name);

    // The stand-in family for a Windows font name, whether installed or not; empty when the
    // name has no stand-in.
    static QString standInFor(const QString& name);

    // Every Windows font name that has a stand-in, Japanese and English spellings, in a fixed
    // order; whether its stand-in is installed is for familyFor to say.
    static QStringList windowsNames();

private:
    static QString installedFamilyNamed(const QString& name);
};
